#pragma once
// A scriptable platform layer for tests: display modes, a message queue and
// counters instead of windows; GL entry points come from the current EGL
// context (tests/support/egl_context.h). PlatformExitProcess throws
// ProcessExit so that a test can observe where the process would have ended.

#include "platform/platform.h"

#include <deque>
#include <vector>

struct ProcessExit {};

enum class FakeMessage { Other, Escape, Quit };

// One call of the swap-interval function, with what had happened before it.
struct SwapIntervalCall {
    int interval;
    int presentsBefore;
    bool soundWritten;
    bool operator==(const SwapIntervalCall&) const = default;
};

struct FakePlatformState {
    std::vector<DisplayMode> modes;
    DisplayMode current{1280, 720, 60, 32};
    bool switchSucceeds = true;
    bool windowSucceeds = true;
    bool contextSucceeds = true;
    std::deque<FakeMessage> messages;
    int presents = 0;
    int messagesTaken = 0;
    int switches = 0;
    int windowsOpened = 0;
    int swapIntervalCalls = 0;
    int lastSwapInterval = -99;
    std::vector<SwapIntervalCall> swapIntervalLog;
    // Called on every present, e.g. to read back the frame just drawn.
    void (*onPresent)() = nullptr;
    // Dialog: the result PlatformRunSetupDialog returns, and the lists it was shown.
    SetupDialogResult dialogResult{-1, -1, -1, false};
    SetupDialogLists dialogShown{};
    // Wave-out
    bool waveOutOpens = true;
    bool waveOutOpened = false;
    const void* waveOutData = nullptr;
    uint32_t waveOutBytes = 0;
    uint32_t waveOutPosition = 0;
};

extern FakePlatformState Fake;

// Back to a fresh state between tests.
void ResetFakePlatform();
