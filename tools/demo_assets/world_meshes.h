#pragma once
// The light-mapped pieces of the world: one two-set mesh each, with what it
// is made of and the light map it owns.

#include "tools/demo_assets/geometry.h"

#include <cstdint>

namespace assets {

// What a piece is mostly made of: the colour it reflects into the bounce
// light, and the map's colour in the pictures of the world. Which textures
// a piece wears follows from its id (content/demo/README.md, "The world").
enum class Surface : int32_t { Grass, Asphalt, Rock, Concrete, Timber, Stone, Metal };

struct WorldPiece {
    int32_t id; // vertex buffer; the light map is id + 4
    Surface surface;
    const char* what;
    void (*build)(Mesh& m);
};

extern const WorldPiece WorldPieces[];
extern const int32_t WorldPieceCount;

// The piece of vertex buffer `id`, or null.
const WorldPiece* FindWorldPiece(int32_t id);

// Diffuse reflectance of a surface, for the light bounced off it.
V3 Albedo(Surface surface);

} // namespace assets
