#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

std::recursive_mutex& VideoMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

VideoLock::VideoLock() {
    VideoMutex().lock();
}

VideoLock::~VideoLock() {
    VideoMutex().unlock();
}

void EndProcess() {
    // Taken for good: whoever comes second (the main thread after a stop
    // signal, or the signal's thread after Escape) waits here until the
    // process is gone.
    VideoMutex().lock();
    RestoreDesktopDisplayMode();
    // Immediate exit: no destructors or atexit handlers run, as with a process
    // that is simply ended. Whatever it holds goes with it.
    _exit(0);
}

void PlatformExitProcess() {
    EndProcess();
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
