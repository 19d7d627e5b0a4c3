#pragma once
// The player's window: the show's picture, or any render target's texture,
// level and layer instead, scaled to fit.

#include "tools/capture/picture.h"

#include <cstdint>
#include <string>

struct RenderTargetDesc;

// What the window shows instead of the picture: level and layer of one
// texture of a render target. target < 0: the picture itself.
struct TargetView {
    int32_t target = -1; // index into Content.renderTargets
    int32_t texture = 0; // a colour texture, or the depth texture kept last
    int32_t level = 0;
    int32_t layer = 0;
    float exposure = 0.0f; // EV: float colour times 2^EV; depth's grey 1 - (1 - depth) * 2^EV
};

// How a texture reaches the window: copied as it is, depth as grey (white at
// 1, black at 1 - 2^-EV and nearer), or float colour scaled by the exposure.
enum class ViewShade { Blit, Depth, Exposure };

// The levels a target's textures hold, and the layers of texture k at a level
// (1 for a 2D texture, six faces per cube).
int32_t TargetLevelCount(const RenderTargetDesc& target);
int32_t TargetLayerCount(const RenderTargetDesc& target, int32_t texture, int32_t level);
ViewShade ShadeOf(const RenderTargetDesc& target, int32_t texture);

// "640x360 half x4 +depth": size, colour format and textures, for a list.
std::string DescribeTarget(const RenderTargetDesc& target);

// Finds the render target with content id `id` ("screen" for the picture);
// "23:2" views its colour texture 2, "23:depth" its depth texture. False
// with a reason when there is none or the level or layer is out of range.
bool ChooseTargetView(const std::string& id, int32_t level, int32_t layer, TargetView* view,
                      std::string* error);

// The next render target's first texture, level and layer (direction 1) or
// the one before (-1); past either end, the picture.
void StepTargetView(TargetView* view, int32_t direction);

// Brings texture, level and layer back into the viewed target's range.
void ClampTargetView(TargetView* view);

// Draws the viewed texture into framebuffer `framebuffer` at x, y, w, h.
void DrawTargetView(const TargetView& view, uint32_t framebuffer, int32_t x, int32_t y, int32_t w, int32_t h);

// Draws the picture, or the viewed target, scaled to fit the window.
void ShowInWindow(const Picture& picture, const TargetView& view, int32_t windowWidth, int32_t windowHeight);
