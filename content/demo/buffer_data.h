#pragma once
// The storage buffers that start with data, and what the asset generator
// puts in each. The generator writes their contents and sizes; the
// storage-buffer table reads the sizes back from its generated header.

#include <cstdint>

namespace demo {

enum class BufferArt : uint8_t {
    Vertices,     // 32-byte vertex records of a mesh
    Frames,       // the mesh's frame table and index lists
    StaticLights, // the street lamps: header and one position per lamp
    Path,         // the road's path points
    Placements,   // the lanterns: header and position, aim, light per lantern
    Sprites,      // per-instance records of the texture-array sprites
};

struct DataBuffer {
    int32_t id;
    BufferArt art;
    int32_t frames; // mesh frames; 2 for the light-mapped two-set meshes
};

// clang-format off
inline constexpr DataBuffer DataBuffers[] = {
    {901, BufferArt::StaticLights, 0},
    {1100, BufferArt::Vertices, 2},
    {1101, BufferArt::Frames, 2},
    {1200, BufferArt::Vertices, 2},
    {1201, BufferArt::Frames, 2},
    {1300, BufferArt::Vertices, 2},
    {1301, BufferArt::Frames, 2},
    {1400, BufferArt::Vertices, 2},
    {1401, BufferArt::Frames, 2},
    {1500, BufferArt::Vertices, 1},
    {1501, BufferArt::Frames, 1},
    {1600, BufferArt::Vertices, 1},
    {1601, BufferArt::Frames, 1},
    {1604, BufferArt::Path, 0},
    {1610, BufferArt::Vertices, 1},
    {1611, BufferArt::Frames, 1},
    {1700, BufferArt::Vertices, 2},
    {1701, BufferArt::Frames, 2},
    {1750, BufferArt::Vertices, 2},
    {1751, BufferArt::Frames, 2},
    {1800, BufferArt::Vertices, 2},
    {1801, BufferArt::Frames, 2},
    {1900, BufferArt::Vertices, 2},
    {1901, BufferArt::Frames, 2},
    {2000, BufferArt::Vertices, 2},
    {2001, BufferArt::Frames, 2},
    {2100, BufferArt::Vertices, 2},
    {2101, BufferArt::Frames, 2},
    {2200, BufferArt::Vertices, 2},
    {2201, BufferArt::Frames, 2},
    {2300, BufferArt::Vertices, 2},
    {2301, BufferArt::Frames, 2},
    {2400, BufferArt::Vertices, 2},
    {2401, BufferArt::Frames, 2},
    {2500, BufferArt::Vertices, 2},
    {2501, BufferArt::Frames, 2},
    {2600, BufferArt::Vertices, 2},
    {2601, BufferArt::Frames, 2},
    {2700, BufferArt::Vertices, 2},
    {2701, BufferArt::Frames, 2},
    {2800, BufferArt::Vertices, 2},
    {2801, BufferArt::Frames, 2},
    {2900, BufferArt::Vertices, 2},
    {2901, BufferArt::Frames, 2},
    {3000, BufferArt::Vertices, 2},
    {3001, BufferArt::Frames, 2},
    {3100, BufferArt::Vertices, 2},
    {3101, BufferArt::Frames, 2},
    {3200, BufferArt::Vertices, 2},
    {3201, BufferArt::Frames, 2},
    {3300, BufferArt::Vertices, 2},
    {3301, BufferArt::Frames, 2},
    {3400, BufferArt::Vertices, 2},
    {3401, BufferArt::Frames, 2},
    {3500, BufferArt::Vertices, 32},
    {3501, BufferArt::Frames, 32},
    {3511, BufferArt::Placements, 0},
    {3601, BufferArt::Sprites, 0},
    {3700, BufferArt::Vertices, 128},
    {3701, BufferArt::Frames, 128},
    {3702, BufferArt::Vertices, 128},
    {3703, BufferArt::Frames, 128},
    {3800, BufferArt::Vertices, 128},
    {3801, BufferArt::Frames, 128},
    {3802, BufferArt::Vertices, 128},
    {3803, BufferArt::Frames, 128},
};
// clang-format on

inline constexpr int32_t DataBufferCount = static_cast<int32_t>(sizeof DataBuffers / sizeof DataBuffers[0]);
static_assert(DataBufferCount == 66, "one row per storage buffer with initial data");

// Sizes the table fixes; the generator makes its data fit them exactly.
inline constexpr int32_t TerrainVertexBytes = 4993664; // buffer 1100
inline constexpr int32_t QuadVertexBytes = 128;        // buffer 1610: four records
inline constexpr int32_t QuadFrameBytes = 36;          // buffer 1611: one frame of two triangles
inline constexpr int32_t StaticLightCount = 80;
inline constexpr int32_t PathPointCount = 302;
inline constexpr int32_t LanternCount = 7;

} // namespace demo
