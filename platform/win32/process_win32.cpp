#include "platform/platform.h"

#include <windows.h>

namespace {

// Fetched on the first allocation and kept for the life of the process.
HANDLE contentHeap;

} // namespace

void PlatformExitProcess() {
    ExitProcess(0);
}

void* PlatformAllocate(size_t bytes) {
    if (contentHeap == nullptr) {
        contentHeap = GetProcessHeap();
    }
    // A request the heap cannot satisfy raises STATUS_NO_MEMORY instead of
    // returning null, so no caller ever sees a null block.
    return HeapAlloc(contentHeap, HEAP_GENERATE_EXCEPTIONS, bytes);
}

void PlatformFree(void* memory) {
    if (memory != nullptr) {
        HeapFree(contentHeap, 0, memory);
    }
}
