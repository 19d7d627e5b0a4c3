// Runs the real setup dialog and prints the RenderSettings that Start
// derived, one "name value" per line, for end-to-end tests to read.
#include "app/setup_dialog.h"
#include "core/render_settings.h"

#include <cstdio>

int main() {
    RunSetupDialog();
    const RenderSettings& s = Settings;
    std::printf("modeWidth %d\nmodeHeight %d\nmodeRefreshRate %d\nfullScreen %d\n"
                "viewport %d %d %d %d\nrender %d %d\nswapInterval %d\n",
                s.modeWidth, s.modeHeight, s.modeRefreshRate, s.fullScreen, s.viewportX, s.viewportY,
                s.viewportWidth, s.viewportHeight, s.renderWidth, s.renderHeight, s.swapInterval);
    return 0;
}
