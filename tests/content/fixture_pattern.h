#pragma once
// The bytes of the fixture content's generated images and buffer data, so that
// tests can tell what a decoded or uploaded image must hold.

#include <cstdint>
#include <vector>

inline uint8_t FixturePatternByte(uint32_t seed, uint64_t i) {
    return static_cast<uint8_t>(i * 131 + seed * 71 + (i >> 8) * 17 + (i * i >> 5));
}

inline std::vector<uint8_t> FixturePattern(uint32_t seed, uint64_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (uint64_t i = 0; i < bytes; ++i) {
        out[i] = FixturePatternByte(seed, i);
    }
    return out;
}
