#pragma once
// What the files of the Linux layer share. Nothing outside platform/linux
// includes this, except the layer's own tests.

#include <SDL.h>

// The SDL calls that put a window on the screen and change the display mode.
// The layer makes them through this table only, so that a test can record the
// sequence: no X server a test can start (Xvfb) switches display modes.
struct LinuxScreenCalls {
    SDL_Window* (*createWindow)(const char* title, int x, int y, int w, int h, Uint32 flags);
    int (*setWindowDisplayMode)(SDL_Window* window, const SDL_DisplayMode* mode);
    int (*setWindowFullscreen)(SDL_Window* window, Uint32 flags);
};
extern LinuxScreenCalls ScreenCalls;

// Held by every platform function while it calls SDL's video functions, and
// by the way out of the process before it puts the desktop's display mode
// back: a stop signal handled on another thread waits for the main thread to
// leave SDL. Recursive, because a way out may start inside a held section.
class VideoLock {
  public:
    VideoLock();
    ~VideoLock();
    VideoLock(const VideoLock&) = delete;
    VideoLock& operator=(const VideoLock&) = delete;
};

// The player's UI has started: its event pump feeds ImGui too.
extern bool PlayerUiStarted;

// SIGINT and SIGTERM end the process with exit code 0 wherever it is (setup
// dialog, loading, playback), in place of SDL's handlers, which would turn
// them into quit events that nobody reads while the dialog runs or a long
// loading step works. Installed before SDL starts any subsystem (SDL leaves
// handlers it finds alone); a signal the parent set to be ignored stays
// ignored. Safe to call more than once.
void InstallStopSignalHandlers();

// Called just before the display mode changes: from now on a stop signal
// ends the process through the way out that puts the desktop's mode back (on
// a thread of its own, since a signal handler cannot call SDL). False when
// that thread could not be started.
bool PrepareStopSignalsForModeChange();

// Leaves full screen, which makes SDL put the desktop's display mode back,
// when the layer switched it. Called with the video lock held.
void RestoreDesktopDisplayMode();

// The one way out: the desktop's display mode back, then _exit(0).
[[noreturn]] void EndProcess();
