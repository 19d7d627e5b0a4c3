#pragma once
// The demo's own tables on the headless context at a small render size, with
// only the targets, buffers and effects a test names built. Tests write the
// inputs of a pass straight into its source textures and the camera block,
// run the pass through the frame renderer, and read its target back.

#include "content/demo/tables.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace demo_test {

using Vec3 = std::array<double, 3>;
using Mat4 = std::array<double, 16>; // column-major, element 4 * column + row

inline double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Vec3 Normalized(const Vec3& v) {
    const double l = std::sqrt(Dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Points the engine at the demo's tables rendered at width x height and builds
// the camera block and the given targets and effects (each once per process).
void UseDemoTables(int32_t width, int32_t height, std::initializer_list<demo::RenderTargetIndex> targets,
                   std::initializer_list<demo::EffectIndex> effects);

// The camera at `position` looking along `forward` with +y up, as the camera
// block holds it (unjittered projection of the demo's lens, aspect of the
// render size). Returns the camera-to-world matrix.
Mat4 PlaceCamera(const Vec3& position, const Vec3& forward);

// The world point of texture coordinate (u, v) and depth d, through the
// inverse view-projection of the last PlaceCamera.
Vec3 WorldPoint(double u, double v, double d);

// The lens's tan(fov / 2), from the film size and the focus.
double TanHalfFov();

// Plays pass p at `ticks` (seconds follow from 75.2 ticks per second).
void RunPass(demo::PassIndex p, double ticks);

// Texture k of a target, as floats: 4 per texel for colour, 1 for R32F and
// for depth.
std::vector<float> ReadTexture(demo::RenderTargetIndex target, int32_t k);
void WriteTexture(demo::RenderTargetIndex target, int32_t k, const std::vector<float>& texels);

int32_t Width(demo::RenderTargetIndex target);
int32_t Height(demo::RenderTargetIndex target);

// Saves texels (4 floats each, HDR) as a PNG after c / (1 + c) and gamma.
void SaveHdrPng(const char* fileName, int32_t width, int32_t height, const std::vector<float>& rgba,
                float scale = 1.0f);

// The lattice hash of the fog and the clouds' thresholds in float32, as the
// GPU computes it, with the pieces of value noise around it.
struct F3 {
    float x, y, z;
};
float Fract(float v);
float Smooth(float f); // f^2 (3 - 2f)
float Mix(float a, float b, float t);
F3 Hash(F3 c);

} // namespace demo_test

struct ClipData;
namespace demo_test {
// Draws effect `e` with the values of `data`'s tracks into level 0 of a target.
void DrawEffect(demo::RenderTargetIndex target, demo::EffectIndex e, const ClipData& data);
} // namespace demo_test
