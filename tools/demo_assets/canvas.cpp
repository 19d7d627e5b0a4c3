// Overlay canvases: coverage-exact rectangles, washes, glows and the final
// conversion to straight-alpha bytes.

#include "tools/demo_assets/canvas.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

// Length of [a0, a1) inside [b0, b1).
float Overlap(float a0, float a1, float b0, float b1) {
    // A negative overlap clamps to 0. For pixel [3,4) and span [2.5,3.4) it is 0.4.
    return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0));
}

// Clamps to [0,1], then rounds to the nearest byte, so 0.5 gives 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Canvas MakeCanvas(int32_t width, int32_t height) {
    Canvas c;
    c.width = width;
    c.height = height;
    // Four premultiplied floats per pixel. All zeros is fully transparent.
    c.premultiplied.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f);
    return c;
}

// Source-over onto the premultiplied store. `colour` is straight alpha, and coverage is capped at
// 1 before it scales alpha. Pixels off the canvas and zero coverage leave the canvas unchanged.
void Blend(Canvas& canvas, int32_t x, int32_t y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || coverage <= 0.0f) {
        return;
    }
    const float a = colour.a * std::min(coverage, 1.0f);
    float* p = &canvas.premultiplied[(static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                                      static_cast<size_t>(x)) *
                                     4];
    p[0] = colour.r * a + p[0] * (1.0f - a);
    p[1] = colour.g * a + p[1] * (1.0f - a);
    p[2] = colour.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
}

void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Rgba colour) {
    // The integer bounds widen outward to take in partly covered pixels. Each pixel's coverage is
    // its x overlap times its y overlap, so a span from 1.5 to 3 gives pixel 1 a half and pixel 2
    // all of it.
    const int32_t ix0 = std::max(0, static_cast<int32_t>(std::floor(x0)));
    const int32_t iy0 = std::max(0, static_cast<int32_t>(std::floor(y0)));
    const int32_t ix1 = std::min(canvas.width, static_cast<int32_t>(std::ceil(x1)));
    const int32_t iy1 = std::min(canvas.height, static_cast<int32_t>(std::ceil(y1)));
    for (int32_t y = iy0; y < iy1; ++y) {
        const float cy = Overlap(static_cast<float>(y), static_cast<float>(y + 1), y0, y1);
        for (int32_t x = ix0; x < ix1; ++x) {
            Blend(canvas, x, y, colour,
                  cy * Overlap(static_cast<float>(x), static_cast<float>(x + 1), x0, x1));
        }
    }
}

void FrameRect(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Rgba colour) {
    FillRect(canvas, x0, y0, x1, y0 + thickness, colour);
    FillRect(canvas, x0, y1 - thickness, x1, y1, colour);
    // The side strips run only between the top and bottom strips, so no corner is blended twice.
    FillRect(canvas, x0, y0 + thickness, x0 + thickness, y1 - thickness, colour);
    FillRect(canvas, x1 - thickness, y0 + thickness, x1, y1 - thickness, colour);
}

void VerticalWash(Canvas& canvas, float y0, float y1, Rgba top, Rgba bottom) {
    for (int32_t y = 0; y < canvas.height; ++y) {
        // `t` is measured at the pixel's centre. Rows above y0 take `top` and rows below y1 take
        // `bottom`.
        const float t = std::clamp((static_cast<float>(y) + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
        const float a = top.a + (bottom.a - top.a) * t;
        if (a <= 0.0f) {
            continue;
        }
        // Interpolated premultiplied, then back to straight for Blend.
        const Rgba c = {(top.r * top.a + (bottom.r * bottom.a - top.r * top.a) * t) / a,
                        (top.g * top.a + (bottom.g * bottom.a - top.g * top.a) * t) / a,
                        (top.b * top.a + (bottom.b * bottom.a - top.b * top.a) * t) / a, a};
        for (int32_t x = 0; x < canvas.width; ++x) {
            Blend(canvas, x, y, c, 1.0f);
        }
    }
}

void Glow(Canvas& canvas, float cx, float cy, float radius, float aspect, Rgba colour) {
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            // Dividing dx by `aspect` stretches the glow horizontally by that factor. Smoothstep
            // falloff gives coverage 1 at the centre and 0 at `radius`.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / aspect;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / radius, 0.0f, 1.0f);
            Blend(canvas, x, y, colour, t * t * (3.0f - 2.0f * t));
        }
    }
}

float AlphaForRepeats(float alpha, int32_t times) {
    // The alpha that, blended `times` times onto the same pixel, builds up to `alpha`. For 0.5 and
    // 32 this is 1 - 0.5^(1/32), about 0.0214.
    return 1.0f - std::pow(1.0f - std::clamp(alpha, 0.0f, 1.0f), 1.0f / static_cast<float>(times));
}

void AppendRgba8(Bytes& out, const Canvas& canvas, Rgba ground, AlphaStore store) {
    // Rows are written bottom row first. Colour is divided back out of premultiplied form.
    for (int32_t y = canvas.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            const float* p =
                &canvas.premultiplied[(static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                                       static_cast<size_t>(x)) *
                                      4];
            const float a = p[3];
            // Below half a step of alpha the pixel is stored as clear ground.
            const bool clear = a < 0.5f / 255.0f;
            // Repeated32 changes only the stored alpha. The colour bytes stay straight, the same
            // as with plain alpha.
            const float stored = store == AlphaStore::Repeated32 ? AlphaForRepeats(a, 32) : a;
            out.push_back(clear ? Byte(ground.r) : Byte(p[0] / a));
            out.push_back(clear ? Byte(ground.g) : Byte(p[1] / a));
            out.push_back(clear ? Byte(ground.b) : Byte(p[2] / a));
            out.push_back(clear ? 0 : Byte(stored));
        }
    }
}

} // namespace assets
