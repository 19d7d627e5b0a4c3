#include "app/display.h"

#include "core/gl_api.h"
#include "platform/platform.h"

void SetDefaultGlState() {
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    Gl.glGenVertexArrays(1, &SharedVertexArray);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

void OpenDisplayAndContext(const RenderSettings& settings) {
    if (settings.fullScreen &&
        !PlatformSwitchDisplayMode(settings.modeWidth, settings.modeHeight, settings.modeRefreshRate)) {
        PlatformExitProcess();
    }
    if (!PlatformOpenWindow(settings.modeWidth, settings.modeHeight)) {
        PlatformExitProcess();
    }
    PlatformHideCursor();
    StartGlContext();
}

void StartGlContext() {
    // A context older than 4.3, or one missing a function the engine calls,
    // would fail later in ways nobody could see: stop here instead.
    if (!PlatformCreateGlContext() ||
        !GlVersionAtLeast43(reinterpret_cast<const char*>(glGetString(GL_VERSION)))) {
        PlatformExitProcess();
    }
    ResolveGlEntryPoints(&Gl);
    if (!RequiredGlEntryPointsPresent(Gl)) {
        PlatformExitProcess();
    }
    if (Gl.wglSwapIntervalEXT != nullptr) {
        Gl.wglSwapIntervalEXT(0);
    }
    SetDefaultGlState();
}
