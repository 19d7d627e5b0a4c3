#pragma once
// The lattice hash of the procedural textures and a unit value from it.

#include <cstdint>

namespace assets {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 0 ... 1 from the hash's low 24 bits.
inline float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

} // namespace assets
