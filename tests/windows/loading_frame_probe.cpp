// Shows loading frames at one fixed progress until Escape or a quit request,
// through the real platform layer: the frames the demo presents while it
// loads, held still so that two builds can be compared.
// Usage: loading_frame_probe [PROGRESS]
#include "app/display.h"
#include "app/loading_screen.h"
#include "core/render_settings.h"
#include "platform/platform.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const float progress = argc > 1 ? std::strtof(argv[1], nullptr) : 0.5f;
    DisplayMode mode{};
    if (!PlatformCurrentDisplayMode(&mode)) {
        return 1;
    }
    Settings = DeriveRenderSettings(SetupChoices{mode.width, mode.height, mode.refreshRate, false, 0, 4});
    OpenDisplayAndContext(Settings);
    BuildLoadingBar();
    while (!ShowLoadingFrames(progress, 0, 1)) {
    }
    PlatformExitProcess();
}
