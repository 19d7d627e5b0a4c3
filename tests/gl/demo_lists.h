#pragma once
// Fixtures for the transparency lists and the lighting pass: the list
// buffers and the light and sprite lists built on the headless context, the
// G-buffer written texel by texel, sprites of the demo's sparks effect placed
// on the ray through a chosen pixel, and the lists read back.

#include "tests/gl/demo_passes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace demo_test {

// 536870912 bytes of 16-byte nodes.
constexpr int32_t NodeCapacity = 33554432;
// The sparks' colour is this multiple of their linear texture colour.
constexpr double SparkGlow = 3.0;

// Builds the buffers of the lists, the light lists and the sprite list (once).
void BuildListBuffers();

struct ListHeader {
    int32_t nodeCount;
    uint32_t width;
    uint32_t height;
};
ListHeader ReadListHeader();
void WriteNodeCount(int32_t count);
void WriteBuffer(demo::StorageBufferIndex buffer, int64_t offset, const void* bytes, int64_t size);
void ReadBuffer(demo::StorageBufferIndex buffer, int64_t offset, void* bytes, int64_t size);
// The static light list (block "ssbo901"): `count` in its header, the lamps
// at unit weight after it.
void WriteStaticLights(const std::vector<std::array<double, 3>>& lamps, int32_t count);

using Node = std::array<int32_t, 4>;
// The nodes of pixel (x, y)'s list in list order, with their indices.
struct ListEntry {
    int32_t index;
    Node node;
};
std::vector<ListEntry> ListAt(int32_t x, int32_t y);
int32_t HeadAt(int32_t x, int32_t y);

// Runs passes 18 and 19: empty lists, an empty G-buffer.
void StartLists();

// The opaque surfaces, one per pixel: material id, base colour (rgb),
// emitted colour, light-map colour, roughness / light factor / metalness /
// specular blend, normal as azimuth and height, and view distance.
struct Texel {
    int32_t id;
    std::array<float, 3> base;
    std::array<float, 3> emitted;
    std::array<float, 3> lightMap;
    std::array<float, 4> material;
    float azimuth;
    float height;
    double distance; // view distance; 0: the far plane
};
void WriteGBuffer(const std::vector<Texel>& texels);
// The depth that puts a surface at view distance z.
double DepthAt(double z);

// Sparks: where and which layer of the texture array. Records beyond the
// list are parked behind the camera.
struct Sprite {
    Vec3 position;
    int32_t layer;
};
void WriteSprites(const std::vector<Sprite>& sprites, const Vec3& parked);
void DrawSparks();
// Fills a layer of the sparks' texture array with one RGBA8 colour.
void FillSpriteLayer(int32_t layer, const std::array<uint8_t, 4>& rgba);
// Puts back the demo's own sprite list and texture array.
void RestoreSprites();
// The linear colour a spark of that texel shows, and its alpha.
std::array<double, 4> SparkColour(const std::array<uint8_t, 4>& rgba);

// The point at view distance `distance` on the ray through the centre of
// pixel (x, y), for the camera of PlaceCamera at `camera` looking along -z.
Vec3 OnPixelRay(const Vec3& camera, int32_t x, int32_t y, double distance);

// Runs the lighting effect into the lit scene and reads it.
std::vector<float> Light();

} // namespace demo_test
