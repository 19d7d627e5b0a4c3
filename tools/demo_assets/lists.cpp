// Point lists: the street lamps, the road's path, the lanterns around the
// parked motorbike and the sprites drawn from the small texture array.

#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/world.h"

#include <cstring>

namespace assets {
namespace {

void PutVec4(Bytes& out, float x, float y, float z, float w) {
    PutF32(out, x);
    PutF32(out, y);
    PutF32(out, z);
    PutF32(out, w);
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
// lamp: the heads of the lamp posts along the road and around the forecourt.
Bytes MakeStaticLights() {
    Bytes out;
    const std::vector<world::Lamp> lamps = world::Lamps();
    for (int32_t v : {0, 0, 0, static_cast<int32_t>(lamps.size()), 0, 0, 0, 0}) {
        PutI32(out, v);
    }
    for (const world::Lamp& lamp : lamps) {
        PutVec4(out, lamp.head.x, lamp.head.y, lamp.head.z, 1.0f);
    }
    return out;
}

// Path point k as three float bit patterns, on the road's surface in the
// middle of the right-hand lane; the w of entry 2 holds the count.
Bytes MakePath() {
    Bytes out;
    for (int32_t k = 0; k < demo::PathPointCount; ++k) {
        const float fk = static_cast<float>(k);
        const V3 p = world::RoadCentre(fk) + world::RoadRight(fk) * world::LaneOffset;
        PutF32(out, p.x);
        PutF32(out, p.y);
        PutF32(out, p.z);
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
    const V3 centre = {world::ParkedBike.x, world::ParkedBike.y + 0.6f, world::ParkedBike.z};
    for (const V3& light : world::LanternLights()) {
        PutVec4(out, light.x, light.y, light.z, 1.0f);
        PutVec4(out, centre.x, centre.y, centre.z, 1.0f);
        PutVec4(out, light.x, light.y, light.z, 1.0f);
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
