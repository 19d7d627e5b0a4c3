// The ways out of the Linux layer after a full-screen switch. Xvfb cannot
// switch display modes, so the end-to-end tests cannot see whether the
// desktop's mode comes back: here the layer runs on SDL's dummy video driver
// with its screen calls (linux_platform.h) replaced by ones that record the
// sequence on stderr, and each case ends its own process, whose exit code and
// record are checked.
#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int fakeWindow;
int failFullScreenOn;

SDL_Window* RecordCreateWindow(const char*, int, int, int w, int h, Uint32) {
    std::fprintf(stderr, "create %dx%d\n", w, h);
    return reinterpret_cast<SDL_Window*>(&fakeWindow);
}

int RecordSetWindowDisplayMode(SDL_Window*, const SDL_DisplayMode* mode) {
    std::fprintf(stderr, "display mode %dx%d\n", mode->w, mode->h);
    return 0;
}

int RecordSetWindowFullscreen(SDL_Window*, Uint32 flags) {
    const bool on = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    std::fprintf(stderr, "full screen %s\n", on ? "on" : "off");
    return on && failFullScreenOn != 0 ? -1 : 0;
}

// The dummy driver's one mode.
DisplayMode StartRecording() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScreenCalls = LinuxScreenCalls{RecordCreateWindow, RecordSetWindowDisplayMode, RecordSetWindowFullscreen};
    DisplayMode mode{};
    if (!PlatformDisplayMode(0, &mode)) {
        std::fprintf(stderr, "no display mode\n");
        _exit(2);
    }
    return mode;
}

void OpenFullScreen() {
    const DisplayMode mode = StartRecording();
    if (!PlatformSwitchDisplayMode(mode.width, mode.height, mode.refreshRate) ||
        !PlatformOpenWindow(mode.width, mode.height)) {
        std::fprintf(stderr, "could not open\n");
        _exit(2);
    }
}

void OpenWindowed() {
    const DisplayMode mode = StartRecording();
    if (!PlatformOpenWindow(mode.width, mode.height)) {
        std::fprintf(stderr, "could not open\n");
        _exit(2);
    }
}

// Waits for a stop signal to end the process; exit code 5 if it does not.
[[noreturn]] void WaitForTheEnd() {
    for (int i = 0; i < 200; ++i) {
        usleep(10000);
    }
    std::fprintf(stderr, "still running\n");
    _exit(5);
}

constexpr char FullScreenRun[] = "^create 1024x768\ndisplay mode 1024x768\nfull screen on\n";
constexpr char BackToDesktop[] = "full screen off\n$";

std::string Expect(const char* before, const char* after = "") {
    return std::string(before) + after;
}

class LinuxExit : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Escape, a quit request, the end of the soundtrack and every failure after
// the switch leave through PlatformExitProcess.
TEST_F(LinuxExit, PlatformExitProcessPutsTheDesktopModeBack) {
    EXPECT_EXIT(
        {
            OpenFullScreen();
            PlatformExitProcess();
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, BackToDesktop));
}

TEST_F(LinuxExit, AWindowedRunChangesNothingOnTheWayOut) {
    EXPECT_EXIT(
        {
            OpenWindowed();
            PlatformExitProcess();
        },
        ::testing::ExitedWithCode(0), "^create 1024x768\n$");
}

TEST_F(LinuxExit, ASwitchThatFailedHalfWayIsPutBackToo) {
    EXPECT_EXIT(
        {
            failFullScreenOn = 1;
            const DisplayMode mode = StartRecording();
            if (!PlatformSwitchDisplayMode(mode.width, mode.height, mode.refreshRate) ||
                PlatformOpenWindow(mode.width, mode.height)) {
                _exit(2);
            }
            PlatformExitProcess();
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, BackToDesktop));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INTRO_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(INTRO_ADDRESS_SANITIZER)
// (AddressSanitizer's allocator ends the process itself on such a request.)
TEST_F(LinuxExit, RunningOutOfMemoryPutsTheDesktopModeBack) {
    EXPECT_EXIT(
        {
            OpenFullScreen();
            PlatformAllocate(SIZE_MAX - 4096);
            _exit(3);
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, BackToDesktop));
}
#endif

TEST_F(LinuxExit, SigtermInFullScreenPutsTheDesktopModeBack) {
    EXPECT_EXIT(
        {
            OpenFullScreen();
            raise(SIGTERM);
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, BackToDesktop));
}

TEST_F(LinuxExit, SigintInFullScreenPutsTheDesktopModeBack) {
    EXPECT_EXIT(
        {
            OpenFullScreen();
            raise(SIGINT);
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, BackToDesktop));
}

// The signal's thread leaves full screen only once the main thread is out of
// SDL (here: a platform call that takes a while, as a present may).
TEST_F(LinuxExit, AStopSignalWaitsForTheMainThreadToLeaveSdl) {
    EXPECT_EXIT(
        {
            OpenFullScreen();
            {
                VideoLock insidePlatformCall;
                raise(SIGTERM);
                usleep(300000);
                std::fprintf(stderr, "main thread leaves SDL\n");
            }
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(0), Expect(FullScreenRun, "main thread leaves SDL\nfull screen off\n$"));
}

// Before any switch there is nothing to put back: the handler ends the
// process at once, even in the middle of a platform call.
TEST_F(LinuxExit, AStopSignalInAWindowedRunEndsAtOnce) {
    EXPECT_EXIT(
        {
            OpenWindowed();
            VideoLock insidePlatformCall;
            raise(SIGTERM);
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(0), "^create 1024x768\n$");
}

// SDL's own handlers would turn the signal into a quit event that nobody
// reads while the setup dialog runs.
TEST_F(LinuxExit, AStopSignalAfterVideoStartUpEndsTheProcess) {
    EXPECT_EXIT(
        {
            StartRecording();
            raise(SIGINT);
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(0), "^$");
}

// A signal the parent set to be ignored (a background job's SIGINT) stays so.
TEST_F(LinuxExit, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            OpenFullScreen();
            raise(SIGINT);
            raise(SIGINT);
            _exit(4);
        },
        ::testing::ExitedWithCode(4), FullScreenRun);
}

} // namespace
