#include "platform/linux/linux_platform.h"
#include "platform/platform.h"
#include "platform/player_platform.h"

#include <SDL.h>

LinuxScreenCalls ScreenCalls{&SDL_CreateWindow, &SDL_SetWindowDisplayMode, &SDL_SetWindowFullscreen};

namespace {

SDL_Window* renderWindow;
bool fullScreenRequested;
SDL_DisplayMode fullScreenMode;
// The window that (may have) switched the display mode, until the way out
// switches it back.
SDL_Window* fullScreenWindow;

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    InstallStopSignalHandlers();
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Pointer motion never enters the queue: the demo does not use it, and a
    // long loading step must not let it fill the queue ahead of Escape.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
    return true;
}

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    return DisplayMode{mode.w, mode.h, mode.refresh_rate,
                       static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format))};
}

SDL_Window* CreateWindowWithDepth(int32_t width, int32_t height, int depthBits,
                                  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN,
                                  const char* title = "", int x = 0, int y = 0) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // 4.3 with no profile mask: the driver's default profile, as the engine
    // was written against.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    return ScreenCalls.createWindow(title, x, y, width, height, flags);
}

int SetSwapInterval(int interval) {
    VideoLock lock;
    return SDL_GL_SetSwapInterval(interval);
}

} // namespace

void RestoreDesktopDisplayMode() {
    // SDL puts back the desktop mode it found at start-up when the last
    // full-screen window on the display leaves full screen.
    if (fullScreenWindow != nullptr) {
        ScreenCalls.setWindowFullscreen(fullScreenWindow, 0);
        fullScreenWindow = nullptr;
    }
}

bool PlatformDisplayMode(int32_t index, DisplayMode* mode) {
    VideoLock lock;
    SDL_DisplayMode sdlMode;
    if (!EnsureVideo() || index < 0 || index >= SDL_GetNumDisplayModes(0) ||
        SDL_GetDisplayMode(0, index, &sdlMode) != 0) {
        return false;
    }
    *mode = FromSdl(sdlMode);
    return true;
}

bool PlatformCurrentDisplayMode(DisplayMode* mode) {
    VideoLock lock;
    SDL_DisplayMode sdlMode;
    if (!EnsureVideo() || SDL_GetCurrentDisplayMode(0, &sdlMode) != 0) {
        return false;
    }
    *mode = FromSdl(sdlMode);
    return true;
}

bool PlatformSwitchDisplayMode(int32_t width, int32_t height, int32_t refreshRate) {
    // SDL changes the display mode through a full-screen window, so the switch
    // is validated here and applied when the render window exists.
    VideoLock lock;
    if (!EnsureVideo()) {
        return false;
    }
    SDL_DisplayMode wanted{SDL_PIXELFORMAT_RGB888, width, height, refreshRate, nullptr};
    if (SDL_GetClosestDisplayMode(0, &wanted, &fullScreenMode) == nullptr || fullScreenMode.w != width ||
        fullScreenMode.h != height) {
        return false;
    }
    fullScreenRequested = true;
    return true;
}

bool PlatformOpenWindow(int32_t width, int32_t height) {
    VideoLock lock;
    if (!EnsureVideo()) {
        return false;
    }
    renderWindow = CreateWindowWithDepth(width, height, 32);
    if (renderWindow == nullptr) {
        renderWindow = CreateWindowWithDepth(width, height, 24);
    }
    if (renderWindow == nullptr) {
        return false;
    }
    if (fullScreenRequested) {
        // A mode the way out could not put back after a stop signal is not
        // switched to.
        if (!PrepareStopSignalsForModeChange()) {
            return false;
        }
        // Recorded before the switch: a failure half-way is put back too.
        fullScreenWindow = renderWindow;
        if (ScreenCalls.setWindowDisplayMode(renderWindow, &fullScreenMode) != 0 ||
            ScreenCalls.setWindowFullscreen(renderWindow, SDL_WINDOW_FULLSCREEN) != 0) {
            return false;
        }
    }
    return true;
}

void PlatformHideCursor() {
    VideoLock lock;
    SDL_ShowCursor(SDL_DISABLE);
}

bool PlatformCreateGlContext() {
    VideoLock lock;
    SDL_GLContext context = SDL_GL_CreateContext(renderWindow);
    return context != nullptr && SDL_GL_MakeCurrent(renderWindow, context) == 0;
}

void* PlatformGlProcAddress(const char* name) {
    VideoLock lock;
    return SDL_GL_GetProcAddress(name);
}

PlatformSwapIntervalProc PlatformSwapIntervalFunction() {
    return &SetSwapInterval;
}

void PlatformPresent() {
    VideoLock lock;
    SDL_GL_SwapWindow(renderWindow);
}

bool PlatformOpenPlayerWindow(int32_t width, int32_t height, bool fullScreen, const char* title) {
    VideoLock lock;
    if (!EnsureVideo()) {
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const int centred = SDL_WINDOWPOS_CENTERED;
    renderWindow = CreateWindowWithDepth(width, height, 32, flags, title, centred, centred);
    if (renderWindow == nullptr) {
        renderWindow = CreateWindowWithDepth(width, height, 24, flags, title, centred, centred);
    }
    return renderWindow != nullptr;
}

void PlatformPlayerDrawableSize(int32_t* width, int32_t* height) {
    VideoLock lock;
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(renderWindow, &w, &h);
    *width = w;
    *height = h;
}
