#pragma once
// The value noise of the procedural textures and its fractal sum, with the
// small helpers both use.

#include "tools/demo_assets/hash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assets {

inline float Fract(float x) {
    return x - std::floor(x);
}

inline float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise with px x py cells over the unit square, wrapping at its edges
// and repeating beyond them.
inline float Noise(float u, float v, int32_t px, int32_t py, uint32_t seed) {
    const float x = u * static_cast<float>(px);
    const float y = v * static_cast<float>(py);
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx);
    const int32_t iy = static_cast<int32_t>(fy);
    auto lattice = [&](int32_t cx, int32_t cy) {
        const uint32_t wx = static_cast<uint32_t>(((cx % px) + px) % px);
        const uint32_t wy = static_cast<uint32_t>(((cy % py) + py) % py);
        return Unit(Hash(wx, wy, seed));
    };
    float tx = x - fx;
    float ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const float b = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// `octaves` noises from px x py cells up, each octave's seed `seedStep` past
// the last one's, in 0..1.
inline float Fbm(float u, float v, int32_t px, int32_t py, int32_t octaves, uint32_t seed,
                 uint32_t seedStep) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int32_t i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(u, v, px << i, py << i, seed + static_cast<uint32_t>(i) * seedStep);
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

} // namespace assets
