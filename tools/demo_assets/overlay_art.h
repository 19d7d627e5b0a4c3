#pragma once
// The overlay textures: the title and credit atlas (5000), the full-screen
// cards of the still section (5001), the section cards and plates
// (5100-5106, 3999), the tall inventory column (5101), the scrolling
// credits (5200) and the closing card (5201). All text is set with the
// DejaVu faces; every image is straight-alpha RGBA8, rows bottom-up.

#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/text.h"

#include <cstdint>
#include <span>

namespace assets {

bool IsOverlayTexture(int32_t id);
Bytes MakeOverlayTexture(const demo::LoadedTexture& texture);

// The atlas 5000 is a grid of slots, each a full-width strip holding one
// line centred in it. Slot k of a layer spans texel rows k * height to
// (k + 1) * height counted from the bottom (texture coordinate v upwards),
// which is how the sprite shader's table names them.
inline constexpr int32_t AtlasSize = 1024;
inline constexpr int32_t TitleSlotHeight = 128; // layer 0
inline constexpr int32_t LineSlotHeight = 64;   // layers 1 and 2

int32_t AtlasSlotHeight(int32_t layer);

struct AtlasEntry {
    int32_t layer;
    int32_t slot;
    TextStyle style;
    Rgba colour;
    const char* text;
};
std::span<const AtlasEntry> AtlasEntries();

// The texel aspect the scrolling credits have on a 16:9 screen: the scroll
// overlay stretches 5200's 512 columns over 1920 / 1024 of the screen width
// per unit and its 1536 rows over 3072 / 2048 screen heights.
float ScrollTexelAspect(int32_t width, int32_t height);

} // namespace assets
