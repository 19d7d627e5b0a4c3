#include "app/run_sequence.h"

#include "app/display.h"
#include "app/gl_api.h"
#include "app/render_settings.h"
#include "platform/platform.h"

namespace {

// The choices the setup dialog starts with, applied to the current mode.
SetupChoices DefaultChoicesForCurrentMode() {
    DisplayMode mode{};
    if (!PlatformCurrentDisplayMode(&mode)) {
        PlatformExitProcess();
    }
    return SetupChoices{mode.width, mode.height, mode.refreshRate, false, 0, 4};
}

} // namespace

void RunIntro() {
    Settings = DeriveRenderSettings(DefaultChoicesForCurrentMode());
    OpenDisplayAndContext(Settings);

    for (;;) {
        if (PumpMessages()) {
            PlatformExitProcess();
        }
        glViewport(0, 0, Settings.modeWidth, Settings.modeHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PlatformPresent();
    }
}
