#include "platform/platform.h"

#include <windows.h>

namespace {

// Fetched on the first allocation and kept for the life of the process.
HANDLE contentHeap;

// A request the heap cannot satisfy raises STATUS_NO_MEMORY instead of
// returning null. Left alone, that exception would crash the process; it
// ends the way every other failure does, with exit code 0.
LONG CALLBACK EndOnHeapExhaustion(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == STATUS_NO_MEMORY) {
        ExitProcess(0);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void PlatformExitProcess() {
    ExitProcess(0);
}

void* PlatformAllocate(size_t bytes) {
    if (contentHeap == nullptr) {
        contentHeap = GetProcessHeap();
        AddVectoredExceptionHandler(1, EndOnHeapExhaustion);
    }
    return HeapAlloc(contentHeap, HEAP_GENERATE_EXCEPTIONS, bytes);
}

void PlatformFree(void* memory) {
    if (memory != nullptr) {
        HeapFree(contentHeap, 0, memory);
    }
}
