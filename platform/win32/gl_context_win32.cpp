#include "platform/platform.h"
#include "platform/win32/render_window.h"

#include <windows.h>

namespace {

typedef HGLRC(WINAPI* CreateContextAttribsProc)(HDC deviceContext, HGLRC shareContext, const int* attributes);

// OpenGL 4.3, no flags, no profile mask (the driver's default profile).
const int ContextAttributes[] = {
    0x2091, 4, // WGL_CONTEXT_MAJOR_VERSION_ARB
    0x2092, 3, // WGL_CONTEXT_MINOR_VERSION_ARB
    0x2094, 0, // WGL_CONTEXT_FLAGS_ARB
    0,
};

HGLRC renderContext;

// wglGetProcAddress returns every function as PROC; go through void* so the
// cast states that the real type is known.
template <typename Function> Function LookUp(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

} // namespace

bool PlatformCreateGlContext() {
    // The legacy context exists only to look up the context-creation extension.
    HGLRC legacyContext = wglCreateContext(renderDeviceContext);
    wglMakeCurrent(renderDeviceContext, legacyContext);
    const auto createContextAttribs = LookUp<CreateContextAttribsProc>("wglCreateContextAttribsARB");
    if (createContextAttribs == nullptr) {
        return false;
    }
    renderContext = createContextAttribs(renderDeviceContext, nullptr, ContextAttributes);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(legacyContext);
    if (renderContext == nullptr) {
        return false;
    }
    return wglMakeCurrent(renderDeviceContext, renderContext) != FALSE;
}

void* PlatformGlProcAddress(const char* name) {
    return LookUp<void*>(name);
}

PlatformSwapIntervalProc PlatformSwapIntervalFunction() {
    // BOOL WINAPI (int) and int (int) are one and the same call on x86-64.
    static_assert(sizeof(void*) == 8 && sizeof(BOOL) == sizeof(int));
    return LookUp<PlatformSwapIntervalProc>("wglSwapIntervalEXT");
}
