/*
 * Implements the platform functions over the global Fake state, so tests can script display modes,
 * window and context results, a message queue and the wave-out position, then read back counters
 * of what the code under test asked for. Tests call ResetFakePlatform between cases. A call that
 * would end the process throws ProcessExit instead. The swap-interval function logs each call
 * together with the present count and whether sound had been written at that moment.
 */
#include "tests/support/fake_platform.h"

#include <EGL/egl.h>
#include <cstdlib>

FakePlatformState Fake;

void ResetFakePlatform() {
    // Value-initialises a new state, so every counter, queue and log goes back to the header's
    // defaults, and onPresent goes back to null.
    Fake = FakePlatformState{};
}

void PlatformExitProcess() {
    // Throwing unwinds the caller, so in a test no code after an exit call runs.
    throw ProcessExit{};
}

void* PlatformAllocate(size_t bytes) {
    // A zero-byte request still asks malloc for one byte, so a null result always means failure
    // and is handled like an out-of-memory exit.
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        PlatformExitProcess();
    }
    return memory;
}

void PlatformFree(void* memory) {
    std::free(memory);
}

bool PlatformDisplayMode(int32_t index, DisplayMode* mode) {
    // Any index outside the scripted list ends the enumeration; with an empty Fake.modes even
    // index 0 returns false.
    if (index < 0 || static_cast<size_t>(index) >= Fake.modes.size()) {
        return false;
    }
    *mode = Fake.modes[static_cast<size_t>(index)];
    return true;
}

bool PlatformCurrentDisplayMode(DisplayMode* mode) {
    *mode = Fake.current;
    return true;
}

bool PlatformSwitchDisplayMode(int32_t, int32_t, int32_t) {
    ++Fake.switches;
    return Fake.switchSucceeds;
}

bool PlatformOpenWindow(int32_t, int32_t) {
    ++Fake.windowsOpened;
    return Fake.windowSucceeds;
}

void PlatformHideCursor() {}

bool PlatformCreateGlContext() {
    return Fake.contextSucceeds;
}

void* PlatformGlProcAddress(const char* name) {
    // GL entry points are not faked; they are resolved through EGL.
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

namespace {
int FakeSwapInterval(int interval) {
    ++Fake.swapIntervalCalls;
    Fake.lastSwapInterval = interval;
    // The log records the present count and whether wave-out data had been written when the call
    // came, so a test can check where the interval was set in the startup order. The call always
    // reports success.
    Fake.swapIntervalLog.push_back({interval, Fake.presents, Fake.waveOutData != nullptr});
    return 1;
}
} // namespace

PlatformSwapIntervalProc PlatformSwapIntervalFunction() {
    return &FakeSwapInterval;
}

void PlatformPresent() {
    ++Fake.presents;
    if (Fake.onPresent != nullptr) {
        Fake.onPresent();
    }
}

bool PlatformPumpMessages() {
    if (Fake.messages.empty()) {
        return false;
    }
    const FakeMessage message = Fake.messages.front();
    Fake.messages.pop_front();
    ++Fake.messagesTaken;
    // Each call consumes one scripted message: Escape and Quit report true and Other reports
    // false. An empty queue reports false and is not counted.
    return message != FakeMessage::Other;
}

SetupDialogResult PlatformRunSetupDialog(const SetupDialogLists& lists) {
    Fake.dialogShown = lists;
    return Fake.dialogResult;
}

void PlatformWaveOutOpen() {
    // Opening succeeds or fails as waveOutOpens scripts; PlatformWaveOutPosition reports nothing
    // until an open has succeeded.
    Fake.waveOutOpened = Fake.waveOutOpens;
}

void PlatformWaveOutWrite(const void* pcm, uint32_t bytes) {
    Fake.waveOutData = pcm;
    Fake.waveOutBytes = bytes;
}

bool PlatformWaveOutPosition(uint32_t* sampleFrames) {
    if (!Fake.waveOutOpened) {
        return false;
    }
    *sampleFrames = Fake.waveOutPosition;
    return true;
}
