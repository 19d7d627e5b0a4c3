#pragma once
// The demo's asset generator: every loaded texture and every storage buffer
// with initial data, written as raw files that the build packs into streams.

#include "content/demo/buffer_data.h"
#include "content/demo/loaded_textures.h"

#include <cstdint>
#include <vector>

namespace assets {

using Bytes = std::vector<uint8_t>;

// The level-0 image of a loaded texture, all layers, in its texel format.
Bytes MakeTexture(const demo::LoadedTexture& texture);

// A mesh's vertex records and its frame table, for the pair starting at
// `vertexBufferId`; the light-mapped ones come from the built world.
struct MeshData {
    Bytes vertices;
    Bytes frames;
};
struct BuiltWorld;
MeshData MakeMesh(int32_t vertexBufferId, int32_t frames, const BuiltWorld& world);

// The point lists: street lamps, the road's path, the lanterns, the sprites.
Bytes MakeStaticLights();
Bytes MakePath();
Bytes MakePlacements();
Bytes MakeSprites();

// Little-endian writers shared by the generators.
void PutU32(Bytes& out, uint32_t value);
void PutI32(Bytes& out, int32_t value);
void PutF32(Bytes& out, float value);

} // namespace assets
