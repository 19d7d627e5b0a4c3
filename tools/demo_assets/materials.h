#pragma once
// The world's tiling materials: grass, asphalt with lane marks,
// rock, concrete, timber with roof tiles, painted metal, the motorbike's
// paint and tyres, lantern paper, flag cloth, needles and bark. Each is a
// height field with a colour; its base colour, normal map and parameter map
// are drawn from the same surface, so the three agree.

#include "tools/demo_assets/assets.h"

namespace assets {

// Whether texture `id` is one of the materials' maps.
bool IsMaterialTexture(int32_t id);

// The texture's RGBA8 image: base colour (gamma encoded), tangent-space
// normal map (x right along u, y along v, z out), or roughness, light
// factor, metalness and specular blend, by the texture's art.
Bytes MakeMaterialTexture(const demo::LoadedTexture& texture);

} // namespace assets
