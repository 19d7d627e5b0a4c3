// Point lists: the street lamps, the road's path, the lanterns around the
// parked motorbike and the sprites drawn from the small texture array.

#include "tools/demo_assets/assets.h"

#include <cmath>
#include <cstring>

namespace assets {
namespace {

constexpr float Pi = 3.14159265f;

void PutVec4(Bytes& out, float x, float y, float z, float w) {
    PutF32(out, x);
    PutF32(out, y);
    PutF32(out, z);
    PutF32(out, w);
}

// The road: south to north past the rest stop, swinging gently.
void RoadPoint(int32_t k, float* x, float* z) {
    const float t = static_cast<float>(k);
    *z = 30.0f - 2.0f * t;
    *x = 40.0f + 6.0f * std::sin(t * 0.02f) - 6.0f * std::sin(163.0f * 0.02f);
}

} // namespace

void PutU32(Bytes& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
    }
}

void PutI32(Bytes& out, int32_t value) {
    PutU32(out, static_cast<uint32_t>(value));
}

void PutF32(Bytes& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// Header (0, 0, 0, lamp count), a second header entry, then one position per
// lamp: sodium lamps on 6 m posts on both sides of the road, 15 m apart.
Bytes MakeStaticLights() {
    Bytes out;
    for (int32_t v : {0, 0, 0, demo::StaticLightCount, 0, 0, 0, 0}) {
        PutI32(out, v);
    }
    for (int32_t k = 0; k < demo::StaticLightCount; ++k) {
        float x, z;
        RoadPoint(k * 15 / 2 + 2, &x, &z);
        const float side = (k & 1) != 0 ? 6.0f : -6.0f;
        PutVec4(out, x + side, 5.5f, z, 1.0f);
    }
    return out;
}

// Path point k as three float bit patterns; the w of entry 2 holds the count.
Bytes MakePath() {
    Bytes out;
    for (int32_t k = 0; k < demo::PathPointCount; ++k) {
        float x, z;
        RoadPoint(k, &x, &z);
        PutF32(out, x);
        PutF32(out, -0.45f);
        PutF32(out, z);
        PutI32(out, k == 2 ? demo::PathPointCount : 0);
    }
    return out;
}

// Header (0, 0, 0, 3 x lanterns), a second header entry, then per lantern its
// position, the point it faces and its light: a ring around the parked bike.
Bytes MakePlacements() {
    Bytes out;
    for (int32_t v : {0, 0, 0, 3 * demo::LanternCount, 0, 0, 0, 0}) {
        PutI32(out, v);
    }
    const float cx = 40.0f;
    const float cz = -295.8775f;
    for (int32_t k = 0; k < demo::LanternCount; ++k) {
        const float a = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(demo::LanternCount);
        const float x = cx + 2.6f * std::cos(a);
        const float z = cz + 2.6f * std::sin(a);
        const float y = 1.4f + 0.25f * static_cast<float>(k % 3);
        PutVec4(out, x, y, z, 1.0f);
        PutVec4(out, cx, 0.3f, cz, 1.0f);
        PutVec4(out, x, y + 0.1f, z, 1.0f);
    }
    return out;
}

// Sparks and dust motes: per sprite its start position (float bits), and the
// layer of the texture array it shows.
Bytes MakeSprites() {
    Bytes out;
    constexpr int32_t Count = 256;
    uint32_t state = 2463534242u;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / 16777215.0f;
    };
    for (int32_t k = 0; k < Count; ++k) {
        PutF32(out, 40.0f + (next() - 0.5f) * 30.0f);
        PutF32(out, next() * 6.0f);
        PutF32(out, -296.0f + (next() - 0.5f) * 30.0f);
        PutI32(out, k % 4);
    }
    return out;
}

} // namespace assets
