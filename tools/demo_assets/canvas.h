#pragma once
// A float canvas for overlay art: premultiplied RGBA, rows top-down, with
// shapes whose edges are anti-aliased by their exact pixel coverage. The
// finished canvas becomes straight-alpha RGBA8 rows bottom-up, as GL takes
// a texture's rows, which is what the overlay effects read and blend with
// source alpha.

#include "tools/demo_assets/assets.h"

#include <cstdint>
#include <vector>

namespace assets {

struct Rgba {
    float r, g, b, a; // straight
};

struct Canvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> premultiplied; // 4 per pixel
};

Canvas MakeCanvas(int32_t width, int32_t height);

// Lays `colour` with extra opacity `coverage` over pixel (x, y); outside the
// canvas nothing happens.
void Blend(Canvas& canvas, int32_t x, int32_t y, Rgba colour, float coverage);

// An axis-aligned rectangle [x0, x1) x [y0, y1) in pixels, its edges
// covering pixels by the area they overlap.
void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Rgba colour);

// The outline of a rectangle, `thickness` pixels wide, inside its bounds.
void FrameRect(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Rgba colour);

// A wash from `top` at y0 to `bottom` at y1, interpolated in premultiplied
// colour, across the whole width.
void VerticalWash(Canvas& canvas, float y0, float y1, Rgba top, Rgba bottom);

// A soft spot: `colour` fading with distance from (cx, cy) to nothing at
// `radius` pixels (smoothstep), horizontally stretched by `aspect`.
void Glow(Canvas& canvas, float cx, float cy, float radius, float aspect, Rgba colour);

// How an overlay's alpha is stored.
enum class AlphaStore : uint8_t {
    Plain,     // as drawn
    Repeated32 // for a layer drawn 32 times over itself: 1 - (1 - a)^(1/32)
};

// The alpha to store so that `times` blends of it build up `alpha`.
float AlphaForRepeats(float alpha, int32_t times);

// Appends the canvas as straight-alpha RGBA8, rows bottom-up; transparent
// pixels take the colour `ground` so that filtering into them keeps the hue.
void AppendRgba8(Bytes& out, const Canvas& canvas, Rgba ground, AlphaStore store);

} // namespace assets
