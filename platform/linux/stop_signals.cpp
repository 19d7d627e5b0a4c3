#include "platform/linux/linux_platform.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The write end of the pipe that wakes the thread below, set once the display
// mode may have changed: a stop signal must then go the long way. Lock-free,
// so that the handler may read it on any thread.
std::atomic<int> wakeUpWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
int wakeUp[2] = {-1, -1};

// Only async-signal-safe calls here. Before a mode change there is nothing to
// put back; after it, the thread that can call SDL is woken.
void OnStopSignal(int) {
    const int writeEnd = wakeUpWriteEnd.load(std::memory_order_acquire);
    if (writeEnd < 0) {
        _exit(0);
    }
    // Non-blocking: when the pipe is full, a wake-up is already waiting.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
}

// Sleeps until a stop signal, then ends the process the one way, which waits
// for the main thread to leave SDL before it leaves full screen.
void* EndOnStopSignal(void*) {
    char byte;
    while (read(wakeUp[0], &byte, 1) != 1) {
    }
    EndProcess();
}

void Install(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void InstallStopSignalHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // SDL would install its own only where it finds the default action; this
    // makes sure it never does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Install(SIGINT);
    Install(SIGTERM);
}

bool PrepareStopSignalsForModeChange() {
    static bool prepared = false;
    if (!prepared) {
        pthread_t thread;
        if (pipe2(wakeUp, O_CLOEXEC) != 0) {
            return false;
        }
        fcntl(wakeUp[1], F_SETFL, O_NONBLOCK);
        if (pthread_create(&thread, nullptr, EndOnStopSignal, nullptr) != 0) {
            close(wakeUp[0]);
            close(wakeUp[1]);
            return false;
        }
        pthread_detach(thread);
        prepared = true;
    }
    wakeUpWriteEnd.store(wakeUp[1], std::memory_order_release);
    return true;
}
