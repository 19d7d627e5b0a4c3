#include "platform/platform.h"

#include <cstdlib>
#include <unistd.h>

void PlatformExitProcess() {
    // Immediate exit: no destructors or atexit handlers run, as with a process
    // that is simply ended. Whatever it holds goes with it.
    _exit(0);
}

void* PlatformAllocate(size_t bytes) {
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        PlatformExitProcess();
    }
    return memory;
}

void PlatformFree(void* memory) {
    std::free(memory);
}
