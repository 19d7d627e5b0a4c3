#pragma once
// The whole world built and lit: every light-mapped piece with its light
// map packed and baked from the sun, the sky and the street lamps.

#include "tools/demo_assets/lightmap.h"
#include "tools/demo_assets/world_meshes.h"

namespace assets {

// The valley's light: the sun from (1, 1, 1), a pale sky, the sodium lamps.
BakeSettings WorldLighting(int32_t threads);

struct BuiltWorld {
    std::vector<Mesh> meshes;       // one per WorldPieces row
    std::vector<LightMapBake> maps; // likewise
};

BuiltWorld BuildWorld(int32_t threads);

// The baked light map of texture `textureId` (a piece's id + 4), or null.
const LightMapBake* FindLightMap(const BuiltWorld& world, int32_t textureId);

// Side of the square light map of the piece with vertex buffer `id`.
int32_t LightMapSize(int32_t id);

} // namespace assets
