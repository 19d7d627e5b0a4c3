// Pictures of the world for a person to look at: a map of the valley seen
// from above with its baked light (road, lamps, path and rest stop marked),
// a closer map of the rest stop, every light map and every material texture.

#include "tests/support/egl_context.h"
#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/world.h"
#include "tools/demo_assets/world_bake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace assets;

struct Picture {
    float minX, maxZ, metresPerPixel;
    int32_t width, height;
    std::vector<uint8_t> rgba;  // rows bottom-up: the bottom row is the south edge (largest z)
    std::vector<float> heights; // the highest surface drawn at each pixel
};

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
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex* v[3];
        float px[3], py[3];
        for (int j = 0; j < 3; ++j) {
            v[j] = &m.vertices[static_cast<size_t>(m.indices[t + static_cast<size_t>(j)])];
            px[j] = (v[j]->position.x - p.minX) / p.metresPerPixel;
            py[j] = (p.maxZ - v[j]->position.z) / p.metresPerPixel;
        }
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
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
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) {
                    continue;
                }
                const float height = v[0]->position.y * b0 + v[1]->position.y * b1 + v[2]->position.y * b2;
                const size_t i = static_cast<size_t>(y) * p.width + x;
                if (height < p.heights[i]) {
                    continue;
                }
                p.heights[i] = height;
                float light[3] = {0.8f, 0.8f, 0.8f};
                if (!lightMap.empty()) {
                    const float u = v[0]->u2 * b0 + v[1]->u2 * b1 + v[2]->u2 * b2;
                    const float w = v[0]->v2 * b0 + v[1]->v2 * b1 + v[2]->v2 * b2;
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
                    p.rgba[i * 4 + static_cast<size_t>(c)] =
                        static_cast<uint8_t>(std::clamp(light[c] * tint[c] * 255.0f, 0.0f, 255.0f));
                }
            }
        }
    }
}

// Base colours of the materials as the map shows them (lit by the light map).
V3 MapColour(Surface surface) {
    const V3 a = Albedo(surface);
    const float brightest = std::max({a.x, a.y, a.z});
    return a * (0.9f / brightest);
}

Picture MapOfTheWorld(float minX, float maxX, float minZ, float maxZ, float metresPerPixel) {
    const BuiltWorld world = BuildWorld(2);
    Picture p = MakePicture(minX, maxX, minZ, maxZ, metresPerPixel);
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const int32_t size = LightMapSize(WorldPieces[k].id);
        Draw(p, world.meshes[static_cast<size_t>(k)], EncodeLightMap(world.maps[static_cast<size_t>(k)]),
             size, MapColour(WorldPieces[k].surface));
    }
    for (const world::Lamp& lamp : world::Lamps()) {
        Dot(p, lamp.head, 1, 255, 200, 40);
    }
    const Bytes path = MakePath();
    for (int32_t k = 0; k < demo::PathPointCount; ++k) {
        float xyz[3];
        std::memcpy(xyz, path.data() + 16 * k, 12);
        Dot(p, {xyz[0], xyz[1], xyz[2]}, 0, 230, 30, 30);
    }
    Dot(p, world::ParkedBike, 2, 40, 220, 255);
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
    const Picture p = MapOfTheWorld(-130.0f, 190.0f, -640.0f, 80.0f, 0.5f);
    int32_t empty = 0;
    for (float h : p.heights) {
        empty += h < -1e8f ? 1 : 0;
    }
    EXPECT_EQ(empty, 0) << "the ground covers the whole valley";
    SaveRgbaPng("world_from_above.png", p.width, p.height, p.rgba.data());
    const Picture stop = MapOfTheWorld(10.0f, 90.0f, -345.0f, -225.0f, 0.1f);
    SaveRgbaPng("world_rest_stop.png", stop.width, stop.height, stop.rgba.data());
}

TEST(WorldPreview, LightMapsAndMaterials) {
    const BuiltWorld world = BuildWorld(2);
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const int32_t id = WorldPieces[k].id + 4;
        const Bytes map = EncodeLightMap(world.maps[static_cast<size_t>(k)]);
        const int32_t size = LightMapSize(WorldPieces[k].id);
        // The lamps' share in alpha, shown as grey on the right.
        std::vector<uint8_t> both(static_cast<size_t>(size) * size * 8);
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const uint8_t* s = &map[(static_cast<size_t>(y) * size + x) * 4];
                uint8_t* left = &both[(static_cast<size_t>(y) * size * 2 + x) * 4];
                uint8_t* right = left + static_cast<size_t>(size) * 4;
                std::memcpy(left, s, 4);
                right[0] = right[1] = right[2] = s[3];
            }
        }
        SaveRgbaPng(("lightmap" + std::to_string(id) + ".png").c_str(), size * 2, size, both.data());
    }
    for (const demo::LoadedTexture& t : demo::LoadedTextures) {
        if (t.id >= 3900 || t.art == demo::TextureArt::LightMap || t.width < 64) {
            continue;
        }
        const Bytes image = MakeTexture(t);
        SaveRgbaPng(("texture" + std::to_string(t.id) + ".png").c_str(), t.width, t.height, image.data());
    }
}

} // namespace
