// Pictures of the world for a person to look at: a map of the valley seen
// from above with its baked light (road, lamps, path and rest stop marked),
// a closer map of the rest stop, every light map and every material texture.

#include "tests/support/egl_context.h"
#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/world.h"
#include "tools/demo_assets/world_bake.h"

#include <embree3/rtcore.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace assets;

// Built once for all pictures: the bake takes a few seconds.
const BuiltWorld& World() {
    // Built on first use and shared by every test in this file.
    static const std::unique_ptr<BuiltWorld> world = std::make_unique<BuiltWorld>(BuildWorld(2));
    return *world;
}

// Pixel (x, y) covers world x from minX + x·metresPerPixel and z downward from maxZ -
// y·metresPerPixel. Dot and Draw both use this mapping.
struct Picture {
    float minX, maxZ, metresPerPixel;
    int32_t width, height;
    std::vector<uint8_t> rgba;  // rows bottom-up: the bottom row is the south edge (largest z)
    std::vector<float> heights; // the highest surface drawn at each pixel
};

// Width and height are truncated. For example, x -130..190 and z -640..80 at 0.5 m give 640 × 1440
// pixels. rgba starts at zero, and heights start at -1e9, meaning nothing has been drawn there.
Picture MakePicture(float minX, float maxX, float minZ, float maxZ, float metresPerPixel) {
    Picture p{minX,
              maxZ,
              metresPerPixel,
              static_cast<int32_t>((maxX - minX) / metresPerPixel),
              static_cast<int32_t>((maxZ - minZ) / metresPerPixel),
              {},
              {}};
    p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
    p.heights.assign(static_cast<size_t>(p.width) * p.height, -1e9f);
    return p;
}

// Paints a square of side 2·radius + 1 pixels around the point, clipped to the picture; radius 0
// paints one pixel. Alpha and heights are untouched, so marks sit on top of the surfaces. The cast
// truncates toward zero, so a point up to one pixel west or north of the edge lands on column or
// row 0.
void Dot(Picture& p, V3 at, int32_t radius, uint8_t r, uint8_t g, uint8_t b) {
    const int32_t cx = static_cast<int32_t>((at.x - p.minX) / p.metresPerPixel);
    const int32_t cy = static_cast<int32_t>((p.maxZ - at.z) / p.metresPerPixel);
    for (int32_t y = cy - radius; y <= cy + radius; ++y) {
        for (int32_t x = cx - radius; x <= cx + radius; ++x) {
            if (x >= 0 && y >= 0 && x < p.width && y < p.height) {
                uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
                px[0] = r;
                px[1] = g;
                px[2] = b;
            }
        }
    }
}

// Draws a mesh from above, keeping the highest surface; each pixel shows
// the light map at that point times the material's colour.
void Draw(Picture& p, const Mesh& m, const Bytes& lightMap, int32_t mapSize, V3 colour) {
    // Rasterises each triangle as seen from above over its clipped bounding box. The t + 2 test
    // skips a trailing partial triangle.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex* v[3];
        float px[3], py[3];
        for (int j = 0; j < 3; ++j) {
            v[j] = &m.vertices[static_cast<size_t>(m.indices[t + static_cast<size_t>(j)])];
            px[j] = (v[j]->position.x - p.minX) / p.metresPerPixel;
            py[j] = (p.maxZ - v[j]->position.z) / p.metresPerPixel;
        }
        // Twice the signed area in pixels. Near-zero triangles, such as walls seen edge-on from
        // above, are skipped, which also avoids dividing by zero.
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
        // The box is truncated to whole pixels, widened by one on the high side, and clamped to
        // the picture.
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::min({px[0], px[1], px[2]})));
        const int32_t x1 = std::min(p.width - 1, static_cast<int32_t>(std::max({px[0], px[1], px[2]})) + 1);
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::min({py[0], py[1], py[2]})));
        const int32_t y1 = std::min(p.height - 1, static_cast<int32_t>(std::max({py[0], py[1], py[2]})) + 1);
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                const float b1 = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                const float b2 = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                const float b0 = 1.0f - b1 - b2;
                // The test is inclusive, so a centre exactly on a shared edge is drawn by both
                // triangles.
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) {
                    continue;
                }
                const float height = v[0]->position.y * b0 + v[1]->position.y * b1 + v[2]->position.y * b2;
                const size_t i = static_cast<size_t>(y) * p.width + x;
                // The highest surface is kept. A lower surface drawn later is discarded, while an
                // equal height overwrites.
                if (height < p.heights[i]) {
                    continue;
                }
                p.heights[i] = height;
                // With an empty light map, each channel uses 0.8.
                float light[3] = {0.8f, 0.8f, 0.8f};
                if (!lightMap.empty()) {
                    const float u = v[0]->u2 * b0 + v[1]->u2 * b1 + v[2]->u2 * b2;
                    const float w = v[0]->v2 * b0 + v[1]->v2 * b1 + v[2]->v2 * b2;
                    // The interpolated light-map coordinates pick the texel at or below them,
                    // clamped to the map. The map's RGB bytes are read as 0..1.
                    const int32_t tx =
                        std::clamp(static_cast<int32_t>(u * static_cast<float>(mapSize)), 0, mapSize - 1);
                    const int32_t ty =
                        std::clamp(static_cast<int32_t>(w * static_cast<float>(mapSize)), 0, mapSize - 1);
                    for (int c = 0; c < 3; ++c) {
                        light[c] = static_cast<float>(lightMap[(static_cast<size_t>(ty) * mapSize + tx) * 4 +
                                                               static_cast<size_t>(c)]) /
                                   255.0f;
                    }
                }
                const float tint[3] = {colour.x, colour.y, colour.z};
                for (int c = 0; c < 3; ++c) {
                    // light × tint × 255 is clamped and truncated. For example, light 0.5 with
                    // tint 0.9 gives 114.
                    p.rgba[i * 4 + static_cast<size_t>(c)] =
                        static_cast<uint8_t>(std::clamp(light[c] * tint[c] * 255.0f, 0.0f, 255.0f));
                }
            }
        }
    }
}

// Base colours of the materials as the map shows them (lit by the light map).
V3 MapColour(Surface surface) {
    // Scales the albedo so its brightest channel becomes 0.9, keeping the ratios between channels.
    // For example, (0.3, 0.2, 0.1) becomes (0.9, 0.6, 0.3).
    const V3 a = Albedo(surface);
    const float brightest = std::max({a.x, a.y, a.z});
    return a * (0.9f / brightest);
}

// Draws every world piece with its encoded light map first, then the markers on top: lamps yellow,
// path points red, the bike cyan and the lanterns magenta. Later dots overwrite earlier ones.
Picture MapOfTheWorld(float minX, float maxX, float minZ, float maxZ, float metresPerPixel) {
    const BuiltWorld& world = World();
    Picture p = MakePicture(minX, maxX, minZ, maxZ, metresPerPixel);
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const int32_t size = LightMapSize(WorldPieces[k].id);
        Draw(p, world.meshes[static_cast<size_t>(k)], EncodeLightMap(world.maps[static_cast<size_t>(k)]),
             size, MapColour(WorldPieces[k].surface));
    }
    for (const world::Lamp& lamp : world::Lamps()) {
        Dot(p, lamp.head, 1, 255, 200, 40);
    }
    // Path records are 16 bytes, with the position in the first 12.
    const Bytes path = MakePath();
    for (int32_t k = 0; k < demo::PathPointCount; ++k) {
        float xyz[3];
        std::memcpy(xyz, path.data() + 16 * k, 12);
        Dot(p, {xyz[0], xyz[1], xyz[2]}, 0, 230, 30, 30);
    }
    Dot(p, world::ParkedBike, 2, 40, 220, 255);
    // Placement records start after a 32-byte header and are 48 bytes each, with the lantern's
    // position in the first 12.
    const Bytes placements = MakePlacements();
    for (int32_t k = 0; k < demo::LanternCount; ++k) {
        float xyz[3];
        std::memcpy(xyz, placements.data() + 32 + 48 * k, 12);
        Dot(p, {xyz[0], xyz[1], xyz[2]}, 1, 255, 60, 200);
    }
    return p;
}

// Counts the pixels no surface covered and those lit brighter than shadow.
TEST(WorldPreview, TheValleyFromAboveIsCoveredAndLit) {
    // The picture is 640 × 1440 pixels at 0.5 m. A height still below -1e8 means no triangle
    // covered that pixel's centre.
    const Picture p = MapOfTheWorld(-130.0f, 190.0f, -640.0f, 80.0f, 0.5f);
    int32_t empty = 0;
    for (float h : p.heights) {
        empty += h < -1e8f ? 1 : 0;
    }
    EXPECT_EQ(empty, 0) << "the ground covers the whole valley";
    SaveRgbaPng("world_from_above.png", p.width, p.height, p.rgba.data());
    // The rest stop is 800 × 1200 pixels at 0.1 m and is only saved, not checked.
    const Picture stop = MapOfTheWorld(10.0f, 90.0f, -345.0f, -225.0f, 0.1f);
    SaveRgbaPng("world_rest_stop.png", stop.width, stop.height, stop.rgba.data());
}

TEST(WorldPreview, LightMapsAndMaterials) {
    const BuiltWorld& world = World();
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        // The file number is the piece id plus 4.
        const int32_t id = WorldPieces[k].id + 4;
        const Bytes map = EncodeLightMap(world.maps[static_cast<size_t>(k)]);
        const int32_t size = LightMapSize(WorldPieces[k].id);
        // The lamps' share in alpha, shown as grey on the right.
        std::vector<uint8_t> both(static_cast<size_t>(size) * size * 8);
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const uint8_t* s = &map[(static_cast<size_t>(y) * size + x) * 4];
                // Output rows are 2·size pixels wide. The grey copy of alpha sits size pixels to
                // the right in the same row.
                uint8_t* left = &both[(static_cast<size_t>(y) * size * 2 + x) * 4];
                uint8_t* right = left + static_cast<size_t>(size) * 4;
                std::memcpy(left, s, 4);
                right[0] = right[1] = right[2] = s[3];
            }
        }
        SaveRgbaPng(("lightmap" + std::to_string(id) + ".png").c_str(), size * 2, size, both.data());
    }
    for (const demo::LoadedTexture& t : demo::LoadedTextures) {
        // Skips ids of 3900 and above, light-map textures and anything narrower than 64 pixels.
        if (t.id >= 3900 || t.art == demo::TextureArt::LightMap || t.width < 64) {
            continue;
        }
        const Bytes image = MakeTexture(t);
        SaveRgbaPng(("texture" + std::to_string(t.id) + ".png").c_str(), t.width, t.height, image.data());
    }
}

// The base-colour texture a piece wears (the G-buffer writers' table).
int32_t BaseTexture(int32_t id) {
    // Ids up to 1400 use their own texture, ids below 3200 use 1700, and the rest use 3200. For
    // example, 2004 maps to 1700.
    if (id <= 1400) {
        return id;
    }
    return id < 3200 ? 1700 : 3200;
}

// Converts a byte to linear with a 2.2 power; 128 gives about 0.22.
float Linear(uint8_t c) {
    return std::pow(static_cast<float>(c) / 255.0f, 2.2f);
}

// A square texture: size is both width and height, with 4 bytes per texel.
struct Texture {
    int32_t size;
    Bytes rgba;
};

// Decodes a mesh buffer's first frame into positions and normals.
struct Decoded {
    std::vector<V3> positions, normals;
};
// Reads the count, frame 0's offset and frame 0's count from the table, then walks frame 0's
// indices. For each one it copies the position (bytes 0..11) and the quaternion (bytes 20..27).
// The normal is the normalised cross product of the first two rotation columns. Positions come out
// in index order, so every three form a triangle.
Decoded FirstFrame(const MeshData& mesh, V3 offset) {
    Decoded out;
    int32_t header[3];
    std::memcpy(header, mesh.frames.data(), 12);
    for (int32_t i = 0; i < header[2]; ++i) {
        int32_t index;
        std::memcpy(&index, mesh.frames.data() + 4 * (header[1] + i), 4);
        float p[3];
        uint32_t q[2];
        std::memcpy(p, mesh.vertices.data() + 32 * static_cast<size_t>(index), 12);
        std::memcpy(q, mesh.vertices.data() + 32 * static_cast<size_t>(index) + 20, 8);
        // Maps 0..65534 to -1..1, with 32767 giving 0.
        auto c = [](uint32_t bits) { return (static_cast<float>(bits) - 32767.0f) / 32767.0f; };
        const float x = c(q[0] & 0xFFFF), y = c(q[0] >> 16), z = c(q[1] & 0xFFFF), w = c(q[1] >> 16);
        const V3 column0 = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
        const V3 column1 = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
        out.positions.push_back(V3{p[0], p[1], p[2]} + offset);
        out.normals.push_back(Normalize(Cross(column0, column1)));
    }
    return out;
}

// The meshes drawn in place of the light-mapped world, each in one colour:
// the parked motorbike, the lanterns round it, flags, windsock, trees and
// wind wheel at their first pose.
struct Extra {
    // Unindexed: every three points form one triangle.
    std::vector<V3> triangles;
    V3 colour; // linear
};

// Places a decoded mesh with the columns X, U, F and the origin P.
void Place(Extra& extra, const Decoded& d, V3 origin, V3 x, V3 u, V3 f) {
    // Maps the mesh's x, y and z axes onto the columns x, u and f around origin. Normals are not
    // kept; View shades extras from the hit's geometric normal.
    for (const V3& p : d.positions) {
        extra.triangles.push_back(origin + x * p.x + u * p.y + f * p.z);
    }
}

std::vector<Extra> Extras() {
    std::vector<Extra> extras;
    // The bike faces world -x. With a right-handed cross product, x = (0, 0, 1) and u = (0, 1, 0),
    // so the mesh's own z axis runs along -x.
    const V3 up = {0.0f, 1.0f, 0.0f};
    const V3 f = {-1.0f, 0.0f, 0.0f};
    const V3 x = Normalize(Cross(up, f));
    const V3 u = Normalize(Cross(f, x));
    Extra bike{{}, {0.45f, 0.02f, 0.02f}};
    // The body is lifted 0.15 m and the wheels 0.225 m, at ±0.5 m along the mesh's z, before
    // placing at ParkedBike. Both wheels share one Extra.
    Place(bike, FirstFrame(MakeMesh(1500, 1, World()), {0.0f, 0.15f, 0.0f}), world::ParkedBike, x, u, f);
    extras.push_back(bike);
    Extra wheels{{}, {0.02f, 0.02f, 0.02f}};
    for (float along : {0.5f, -0.5f}) {
        Place(wheels, FirstFrame(MakeMesh(1600, 1, World()), {0.0f, 0.225f, along}), world::ParkedBike, x, u,
              f);
    }
    extras.push_back(wheels);
    Extra lanterns{{}, {0.9f, 0.55f, 0.2f}};
    const Bytes list = MakePlacements();
    // The lantern is decoded once and placed per entry. Its forward axis points from its position
    // toward its aim point, and it must not be vertical, or lx normalises a zero vector.
    const Decoded lantern = FirstFrame(MakeMesh(3500, 32, World()), {0.0f, 0.0f, 0.0f});
    for (int32_t k = 0; k < demo::LanternCount; ++k) {
        float entries[8];
        // The first 8 floats of each placement record: the position at 0..2 and the aim point at
        // 4..6.
        std::memcpy(entries, list.data() + 32 + 48 * k, 32);
        const V3 p = {entries[0], entries[1], entries[2]};
        const V3 lf = Normalize(V3{entries[4], entries[5], entries[6]} - p);
        const V3 lx = Normalize(Cross(up, lf));
        Place(lanterns, lantern, p, lx, Normalize(Cross(lf, lx)), lf);
    }
    extras.push_back(lanterns);
    const struct {
        int32_t id;
        V3 colour;
    } animated[] = {{3700, {0.6f, 0.05f, 0.05f}},
                    {3702, {0.8f, 0.3f, 0.05f}},
                    {3800, {0.04f, 0.15f, 0.04f}},
                    {3802, {0.3f, 0.18f, 0.08f}}};
    // Each animated mesh uses its first of 128 frames with identity axes at the origin, so its
    // decoded positions are used as world positions.
    for (const auto& a : animated) {
        Extra e{{}, a.colour};
        Place(e, FirstFrame(MakeMesh(a.id, 128, World()), {0.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 0.0f},
              {1.0f, 0.0f, 0.0f}, up, {0.0f, 0.0f, 1.0f});
        extras.push_back(e);
    }
    return extras;
}

// Looks through a pinhole camera at the world: each pixel shows the base
// colour at its surface (repeating, nearest texel) times the light map,
// as the light-mapped G-buffer writers and the lighting pass combine them;
// the sky where no surface is hit.
std::vector<uint8_t> View(V3 eye, V3 target, int32_t width, int32_t height) {
    // Builds an Embree scene with one triangle geometry per world piece (id = piece index),
    // followed by one per extra (id = WorldPieceCount + extra index). It casts one ray per pixel,
    // then releases the scene and device.
    const BuiltWorld& world = World();
    RTCDevice device = rtcNewDevice("threads=1");
    RTCScene scene = rtcNewScene(device);
    std::vector<Texture> bases;
    std::vector<Bytes> lightMaps;
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const Mesh& m = world.meshes[static_cast<size_t>(k)];
        // The geometry's own vertex and index buffers are filled from each Vertex's position and
        // from the indices narrowed to uint32, three per triangle.
        RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* p = static_cast<float*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 12, m.vertices.size()));
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            std::memcpy(p + 3 * i, &m.vertices[i].position, 12);
        }
        auto* index = static_cast<uint32_t*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, m.indices.size() / 3));
        for (size_t i = 0; i < m.indices.size(); ++i) {
            index[i] = static_cast<uint32_t>(m.indices[i]);
        }
        rtcCommitGeometry(g);
        rtcAttachGeometryByID(scene, g, static_cast<unsigned>(k));
        // The scene holds its own reference after attaching, so the local handle can be released
        // here.
        rtcReleaseGeometry(g);
        // bases and lightMaps are filled in piece order, so a hit's geometry id indexes both
        // directly.
        const demo::LoadedTexture& base = demo::FindLoadedTexture(BaseTexture(WorldPieces[k].id));
        bases.push_back({base.width, MakeTexture(base)});
        lightMaps.push_back(EncodeLightMap(world.maps[static_cast<size_t>(k)]));
    }
    const std::vector<Extra> extras = Extras();
    for (size_t e = 0; e < extras.size(); ++e) {
        const std::vector<V3>& t = extras[e].triangles;
        RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* p = static_cast<float*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 12, t.size()));
        std::memcpy(p, t.data(), t.size() * 12);
        auto* index = static_cast<uint32_t*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, t.size() / 3));
        for (size_t i = 0; i < t.size(); ++i) {
            // Extras are unindexed, so their index buffer is simply 0, 1, 2 and so on.
            index[i] = static_cast<uint32_t>(i);
        }
        rtcCommitGeometry(g);
        rtcAttachGeometryByID(scene, g, static_cast<unsigned>(WorldPieceCount) + static_cast<unsigned>(e));
        rtcReleaseGeometry(g);
    }
    rtcCommitScene(scene);
    // right is forward × world up and up is right × forward. A view straight up or down would make
    // right zero.
    const V3 forward = Normalize(target - eye);
    const V3 right = Normalize(Cross(forward, {0.0f, 1.0f, 0.0f}));
    const V3 up = Cross(right, forward);
    // A 60-degree vertical field of view. The horizontal extent is scaled by the aspect, 480 / 270
    // ≈ 1.78.
    const float tanHalf = std::tan(0.5f * 60.0f * Pi / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Pixel centres map to -1..1 across the image. sy grows with y, so row 0 is the bottom
            // of the view.
            const float sx =
                (2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 1.0f) * tanHalf * aspect;
            const float sy =
                (2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 1.0f) * tanHalf;
            const V3 d = Normalize(forward + right * sx + up * sy);
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            RTCRayHit hit{};
            hit.ray.org_x = eye.x;
            hit.ray.org_y = eye.y;
            hit.ray.org_z = eye.z;
            hit.ray.dir_x = d.x;
            hit.ray.dir_y = d.y;
            hit.ray.dir_z = d.z;
            // Hits beyond 128 m are ignored and show sky.
            hit.ray.tfar = 128.0f;
            hit.ray.mask = 0xFFFFFFFFu;
            hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(scene, &context, &hit);
            // The sky colour, written as the bytes 115, 153, 217. The test below recognises sky by
            // 115 and 217.
            float colour[3] = {0.45f, 0.6f, 0.85f};
            // Extras get flat shading: the geometric normal is flipped toward the eye, and light
            // is ambient 0.35 plus 0.9 times the cosine to the normalised (1, 1, 1). The result is
            // gamma-encoded with a 1/2.2 power.
            if (hit.hit.geomID != RTC_INVALID_GEOMETRY_ID &&
                hit.hit.geomID >= static_cast<unsigned>(WorldPieceCount)) {
                // Sunlit from (1, 1, 1) on whichever side faces the eye.
                const Extra& e = extras[hit.hit.geomID - static_cast<unsigned>(WorldPieceCount)];
                V3 n = Normalize({hit.hit.Ng_x, hit.hit.Ng_y, hit.hit.Ng_z});
                n = Dot(n, d) > 0.0f ? n * -1.0f : n;
                const float light = 0.35f + 0.9f * std::max(0.0f, Dot(n, Normalize({1.0f, 1.0f, 1.0f})));
                const float linear[3] = {e.colour.x * light, e.colour.y * light, e.colour.z * light};
                for (int ch = 0; ch < 3; ++ch) {
                    colour[ch] = std::pow(std::min(1.0f, linear[ch]), 1.0f / 2.2f);
                }
            } else if (hit.hit.geomID != RTC_INVALID_GEOMETRY_ID) {
                // Embree's hit u and v weight the triangle's second and third vertices, and w0
                // weights the first.
                const Mesh& m = world.meshes[hit.hit.geomID];
                const size_t first = static_cast<size_t>(hit.hit.primID) * 3;
                const Vertex& a = m.vertices[static_cast<size_t>(m.indices[first])];
                const Vertex& b = m.vertices[static_cast<size_t>(m.indices[first + 1])];
                const Vertex& c = m.vertices[static_cast<size_t>(m.indices[first + 2])];
                const float w0 = 1.0f - hit.hit.u - hit.hit.v;
                auto mix = [&](float fa, float fb, float fc) {
                    return fa * w0 + fb * hit.hit.u + fc * hit.hit.v;
                };
                const Texture& base = bases[hit.hit.geomID];
                const float u = mix(a.u, b.u, c.u);
                const float v = mix(a.v, b.v, c.v);
                // The base texture repeats: the fractional part of the coordinate times the size
                // picks the texel. For example, u = 2.3 with size 256 gives texel 76. The modulo
                // catches rounding up to exactly size.
                const int32_t tx =
                    static_cast<int32_t>((u - std::floor(u)) * static_cast<float>(base.size)) % base.size;
                const int32_t ty =
                    static_cast<int32_t>((v - std::floor(v)) * static_cast<float>(base.size)) % base.size;
                // The light map is read at the nearest texel at or below the coordinate, clamped,
                // as in Draw.
                const int32_t size = LightMapSize(WorldPieces[hit.hit.geomID].id);
                const int32_t lx = std::clamp(
                    static_cast<int32_t>(mix(a.u2, b.u2, c.u2) * static_cast<float>(size)), 0, size - 1);
                const int32_t ly = std::clamp(
                    static_cast<int32_t>(mix(a.v2, b.v2, c.v2) * static_cast<float>(size)), 0, size - 1);
                for (int ch = 0; ch < 3; ++ch) {
                    const float albedo = Linear(
                        base.rgba[(static_cast<size_t>(ty) * base.size + tx) * 4 + static_cast<size_t>(ch)]);
                    const float light =
                        Linear(lightMaps[hit.hit.geomID][(static_cast<size_t>(ly) * size + lx) * 4 +
                                                         static_cast<size_t>(ch)]);
                    // Both values are linearised, multiplied, scaled by 1.6, capped at 1 and
                    // gamma-encoded. For example, albedo 0.5 and light 0.5 give 0.4, about 0.66,
                    // which becomes byte 168.
                    colour[ch] = std::pow(std::min(1.0f, 1.6f * albedo * light), 1.0f / 2.2f);
                }
            }
            // Alpha keeps its initial 255.
            for (int ch = 0; ch < 3; ++ch) {
                rgba[(static_cast<size_t>(y) * width + x) * 4 + static_cast<size_t>(ch)] =
                    static_cast<uint8_t>(std::lround(colour[ch] * 255.0f));
            }
        }
    }
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
    return rgba;
}

// The motorbike from its right side as it stands on the road: body lifted
// 0.15 m, wheels 0.225 m at 0.5 m ahead and behind, shaded by the decoded
// tangent frames' normals, so that wrong frames show as dark faces.
TEST(WorldPreview, TheMotorbikeFromTheSide) {
    // An orthographic side view. World z maps to pixel x at 200 pixels per metre around column
    // 200, and y maps to row 10 + 200·y, so the road at y = 0 lies on row 10.
    constexpr int32_t Width = 400;
    constexpr int32_t Height = 240;
    constexpr float Scale = 200.0f; // pixels per metre
    // Every byte, alpha included, starts at 40. depth starts at -1e9, so any surface replaces it.
    std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4, 40);
    std::vector<float> depth(static_cast<size_t>(Width) * Height, -1e9f);
    std::vector<Decoded> parts = {FirstFrame(MakeMesh(1500, 1, World()), {0.0f, 0.15f, 0.0f}),
                                  FirstFrame(MakeMesh(1600, 1, World()), {0.0f, 0.225f, 0.5f}),
                                  FirstFrame(MakeMesh(1600, 1, World()), {0.0f, 0.225f, -0.5f})};
    // The bounds cover every vertex, including those of triangles skipped as degenerate, and feed
    // the size checks at the end.
    float minZ = 1e9f, maxZ = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Decoded& part : parts) {
        for (size_t t = 0; t + 2 < part.positions.size(); t += 3) {
            float px[3], py[3];
            for (size_t j = 0; j < 3; ++j) {
                const V3 p = part.positions[t + j];
                px[j] = 0.5f * Width + p.z * Scale;
                py[j] = 10.0f + p.y * Scale;
                minZ = std::min(minZ, p.z);
                maxZ = std::max(maxZ, p.z);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
            if (std::fabs(area) < 1e-6f) {
                continue;
            }
            // Every pixel is tested against every triangle.
            for (int32_t y = 0; y < Height; ++y) {
                for (int32_t x = 0; x < Width; ++x) {
                    const float cx = static_cast<float>(x) + 0.5f;
                    const float cy = static_cast<float>(y) + 0.5f;
                    const float b1 = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                    const float b2 = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                    const float b0 = 1.0f - b1 - b2;
                    if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) {
                        continue;
                    }
                    // Normals are interpolated from the decoded tangent frames and lit from (1,
                    // 0.8, 0.4) with ambient 0.25. A normal facing away gives 0.25, which is grey
                    // 64.
                    const V3 n =
                        Normalize(part.normals[t] * b0 + part.normals[t + 1] * b1 + part.normals[t + 2] * b2);
                    const float x3 = part.positions[t].x * b0 + part.positions[t + 1].x * b1 +
                                     part.positions[t + 2].x * b2;
                    const size_t i = static_cast<size_t>(y) * Width + x;
                    // The largest x wins at each pixel.
                    if (x3 < depth[i]) {
                        continue;
                    }
                    depth[i] = x3;
                    const float light = 0.25f + 0.75f * std::max(0.0f, Dot(n, Normalize({1.0f, 0.8f, 0.4f})));
                    for (int c = 0; c < 3; ++c) {
                        rgba[i * 4 + static_cast<size_t>(c)] =
                            static_cast<uint8_t>(std::lround(255.0f * light));
                    }
                }
            }
        }
    }
    SaveRgbaPng("motorbike_side.png", Width, Height, rgba.data());
    // Wheels touch the road; the machine is about 1.5 m long and 1 m high.
    EXPECT_NEAR(minY, 0.0f, 0.01f);
    EXPECT_NEAR(maxZ - minZ, 1.45f, 0.15f);
    EXPECT_NEAR(maxY, 0.97f, 0.1f);
}

// A few places the camera will go: on the road, on the forecourt, above.
TEST(WorldPreview, ViewsFromTheRoadAndTheRestStop) {
    // Eyes and targets are in world coordinates, with RoadCentre giving points on the road.
    struct Shot {
        const char* name;
        V3 eye, target;
    };
    const Shot shots[] = {
        {"world_view_road.png", world::RoadCentre(120.0f) + V3{1.5f, 2.0f, 0.0f}, world::RoadCentre(165.0f)},
        {"world_view_forecourt.png", {44.0f, 1.8f, -282.0f}, {62.0f, 1.5f, -305.0f}},
        {"world_view_bike.png", {35.5f, 1.6f, -292.5f}, world::ParkedBike + V3{0.0f, 0.6f, 0.0f}},
        {"world_view_flags.png", {44.0f, 2.5f, -276.0f}, {38.0f, 4.0f, -262.0f}},
        {"world_view_houses.png", {52.0f, 3.0f, -300.0f}, {80.0f, 4.0f, -300.0f}},
        {"world_view_bridge.png", world::RoadCentre(150.0f) + V3{-1.5f, 1.6f, 0.0f},
         world::RoadCentre(125.0f) + V3{0.0f, 4.0f, 0.0f}},
        {"world_view_valley.png", {20.0f, 30.0f, -180.0f}, {45.0f, 0.0f, -290.0f}},
    };
    for (const Shot& shot : shots) {
        // View rebuilds the whole Embree scene, base textures and light maps for each shot.
        const std::vector<uint8_t> picture = View(shot.eye, shot.target, 480, 270);
        int32_t sky = 0;
        for (size_t i = 0; i < picture.size(); i += 4) {
            // Only red 115 and blue 217 are compared, so a surface pixel with those bytes would
            // also count as sky.
            sky += picture[i] == 115 && picture[i + 2] == 217 ? 1 : 0;
        }
        // Fewer than 86400 of the 129600 pixels may be sky.
        EXPECT_LT(sky, 480 * 270 * 2 / 3) << shot.name << ": the world fills most of the view";
        SaveRgbaPng(shot.name, 480, 270, picture.data());
    }
}

} // namespace
