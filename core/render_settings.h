#pragma once
// RenderSettings: the viewer's choices turned into window, viewport and
// render-target sizes. Written once when the setup dialog starts the demo.

#include <cstdint>

struct SetupChoices {
    int32_t modeWidth;
    int32_t modeHeight;
    int32_t modeRefreshRate;
    bool fullScreen;
    int32_t syncIndex;    // 0 "Adaptive", 1 "Off", 2 "On"
    int32_t qualityIndex; // 0 "Ugly" ... 4 "Ultra" ... 8 "Overkill"
};

struct RenderSettings {
    int32_t modeWidth;
    int32_t modeHeight;
    int32_t modeRefreshRate;
    int32_t fullScreen;
    int32_t viewportX;
    int32_t viewportY;
    int32_t viewportWidth;
    int32_t viewportHeight;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t swapInterval;
};

RenderSettings DeriveRenderSettings(const SetupChoices& choices);

// The process-wide settings, filled by the setup dialog's Start.
extern RenderSettings Settings;
