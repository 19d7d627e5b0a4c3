#pragma once
// The player's window: the show's picture, or any render target's level and
// layer instead, scaled to fit.

#include "tools/capture/picture.h"

#include <cstdint>
#include <string>
#include <vector>

// What the window shows instead of the picture: level and layer of one
// colour texture of a render target. target < 0: the picture itself.
struct TargetView {
    int32_t target = -1; // index into Content.renderTargets
    int32_t level = 0;
    int32_t layer = 0;
};

// Finds the render target with content id `id` ("screen" for the picture).
// False with a reason when there is none or the level or layer is out of range.
bool ChooseTargetView(const std::string& id, int32_t level, int32_t layer, TargetView* view,
                      std::string* error);

// Draws the picture, or the viewed target, scaled to fit the window.
void ShowInWindow(const Picture& picture, const TargetView& view, int32_t windowWidth, int32_t windowHeight);
