#include "core/render_settings.h"

#include <cmath>

RenderSettings Settings;

RenderSettings DeriveRenderSettings(const SetupChoices& choices) {
    RenderSettings s{};
    const int32_t w = choices.modeWidth;
    const int32_t h = choices.modeHeight;
    s.modeWidth = w;
    s.modeHeight = h;
    s.modeRefreshRate = choices.modeRefreshRate;
    s.fullScreen = choices.fullScreen ? 1 : 0;

    // The 16:9 viewport is fitted to the larger window dimension, so a window
    // wider than 16:9 gets a viewport taller than itself (cut top and bottom).
    if (w < h) {
        s.viewportWidth = (16 * h) / 9;
        s.viewportHeight = h;
    } else {
        s.viewportWidth = w;
        s.viewportHeight = (9 * w) / 16;
    }
    s.viewportX = (w - s.viewportWidth) >> 1;
    s.viewportY = (h - s.viewportHeight) >> 1;

    s.renderWidth = s.viewportWidth;
    s.renderHeight = s.viewportHeight;
    s.swapInterval = choices.syncIndex - 1;

    const int32_t q = choices.qualityIndex;
    if (q != 4) {
        const double factor = q < 4 ? 1.0 / std::ldexp(1.0, 4 - q) : std::ldexp(1.0, q - 4);
        const double scale = std::sqrt(factor);
        s.renderWidth = static_cast<int32_t>(s.renderWidth * scale);
        s.renderHeight = static_cast<int32_t>(s.renderHeight * scale);
    }
    return s;
}
