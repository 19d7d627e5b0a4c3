#pragma once
// The hashes of the generated assets and a unit value from a hash.

#include <cstdint>

namespace assets {

// The lattice hash of the procedural textures.
inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A hash of one number: where the world scatters its props.
inline uint32_t Hash(uint32_t x) {
    x = (x ^ 61u) ^ (x >> 16);
    x *= 9u;
    x ^= x >> 4;
    x *= 0x27d4eb2du;
    return x ^ (x >> 15);
}

// 0 ... 1 from the hash's low 24 bits.
inline float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

} // namespace assets
