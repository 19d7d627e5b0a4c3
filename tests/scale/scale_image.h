/*
 * Shared by the stream maker and the scale test, so both agree on the sizes, each layer's fill
 * colour and the marker in each layer's last texel.
 */
#pragma once
// The image of the scale test: 8192 x 8192 x 3 RGBA8, the content's largest.

#include <cstdint>

inline constexpr int32_t ScaleSize = 8192;
inline constexpr int32_t ScaleLayers = 3;
inline constexpr int64_t ScaleImageBytes = static_cast<int64_t>(ScaleSize) * ScaleSize * ScaleLayers * 4;
static_assert(ScaleImageBytes == 805306368);

// Layer 0 is (40, 200, 17, 255); layer 2 is (200, 80, 17, 255).
inline void ScaleLayerColour(int32_t layer, uint8_t* rgba) {
    rgba[0] = static_cast<uint8_t>(40 + 80 * layer);
    rgba[1] = static_cast<uint8_t>(200 - 60 * layer);
    rgba[2] = 17;
    rgba[3] = 255;
}

inline void ScaleMarkerColour(int32_t layer, uint8_t* rgba) {
    rgba[0] = 250;
    rgba[1] = static_cast<uint8_t>(3 + layer);
    rgba[2] = 222;
    rgba[3] = 128;
}
