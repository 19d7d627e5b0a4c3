// The platform layer of `capture`, without a window system or sound device.
// Implemented: heap; process exit, running the capture's cleanup first; the
// "window" as an EGL pbuffer on Mesa's surfaceless platform, so that
// framebuffer 0 exists without a display; an OpenGL 4.3 context on it and its
// entry points. Display modes, the setup dialog, messages and wave-out report
// failure or nothing: capture never asks for them.
#include "platform/platform.h"
#include "tools/capture/exit_handler.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct HeadlessDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
};
HeadlessDisplay Headless;

bool ChooseConfig(EGLint depthBits) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 depthBits,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(Headless.display, attributes, &Headless.config, 1, &count) && count == 1;
}

} // namespace

void PlatformExitProcess() {
    // Only a failure reaches here in capture (a context that did not open,
    // memory that ran out): the output is not whole, so the exit code says so.
    RunExitHandler();
    _exit(1);
}

void* PlatformAllocate(size_t bytes) {
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        std::fputs("capture: out of memory\n", stderr);
        PlatformExitProcess();
    }
    return memory;
}

void PlatformFree(void* memory) {
    std::free(memory);
}

bool PlatformDisplayMode(int32_t, DisplayMode*) {
    return false;
}

bool PlatformCurrentDisplayMode(DisplayMode*) {
    return false;
}

bool PlatformSwitchDisplayMode(int32_t, int32_t, int32_t) {
    return false;
}

bool PlatformOpenWindow(int32_t width, int32_t height) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
        Headless.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (Headless.display == EGL_NO_DISPLAY || !eglInitialize(Headless.display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        std::fputs("capture: no EGL surfaceless display (Mesa's EGL is needed)\n", stderr);
        return false;
    }
    // The window asks for 32 depth bits and takes 24 where 32 is refused.
    if (!ChooseConfig(32) && !ChooseConfig(24)) {
        std::fputs("capture: no EGL configuration with RGBA8 colour and a depth buffer\n", stderr);
        return false;
    }
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    Headless.surface = eglCreatePbufferSurface(Headless.display, Headless.config, size);
    if (Headless.surface == EGL_NO_SURFACE) {
        std::fprintf(stderr, "capture: no EGL pbuffer of %dx%d\n", width, height);
        return false;
    }
    return true;
}

void PlatformHideCursor() {}

bool PlatformCreateGlContext() {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3, EGL_NONE};
    const EGLContext context =
        eglCreateContext(Headless.display, Headless.config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(Headless.display, Headless.surface, Headless.surface, context)) {
        std::fputs("capture: no OpenGL 4.3 context\n", stderr);
        return false;
    }
    return true;
}

void* PlatformGlProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

PlatformSwapIntervalProc PlatformSwapIntervalFunction() {
    return nullptr;
}

void PlatformPresent() {}

bool PlatformPumpMessages() {
    return false;
}

SetupDialogResult PlatformRunSetupDialog(const SetupDialogLists&) {
    return SetupDialogResult{-1, -1, -1, false};
}

void PlatformWaveOutOpen() {}

void PlatformWaveOutWrite(const void*, uint32_t) {}

bool PlatformWaveOutPosition(uint32_t*) {
    return false;
}
