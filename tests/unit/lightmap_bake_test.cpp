// The light-map baker on tiny scenes with known answers: a floor under a
// point lamp (irradiance I cos(theta) / d^2), the same floor with a tile
// hung between them (a shadow), and an open floor under a uniform sky (pi L).

#include "tests/support/egl_context.h"
#include "tools/demo_assets/lightmap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace assets;

constexpr int32_t MapSize = 64;
constexpr V3 LampAt = {0.0f, 3.0f, 0.0f};
constexpr float LampIntensity = 9.0f;

// A 4 x 4 m floor at y = 0 facing up, packed alone into its light map.
Mesh Floor() {
    Mesh m;
    Quad(m, {-2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, -2.0f}, {-2.0f, 0.0f, -2.0f}, Tiled(1.0f));
    PackLightMap(m, MapSize);
    return m;
}

// A 1 x 1 m tile at y = 1.5 under the lamp, facing down.
Mesh Tile() {
    Mesh m;
    Quad(m, {-0.5f, 1.5f, -0.5f}, {0.5f, 1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, {-0.5f, 1.5f, 0.5f}, Tiled(1.0f));
    PackLightMap(m, 8);
    return m;
}

BakeSettings LampOnly(int32_t threads) {
    BakeSettings s{};
    s.sunDirection = {0.0f, 1.0f, 0.0f};
    s.lamps = {{LampAt, {LampIntensity, LampIntensity, LampIntensity}}};
    s.lampRange = 1e6f;
    s.threads = threads;
    return s;
}

float Analytic(V3 p) {
    const V3 d = LampAt - p;
    const float distance = Length(d);
    return LampIntensity * (d.y / distance) / (distance * distance);
}

void SaveBake(const std::string& name, const LightMapBake& bake) {
    const Bytes rgba = EncodeLightMap(bake);
    SaveRgbaPng(name.c_str(), bake.size, bake.size, rgba.data());
}

TEST(LightMapBake, FloorUnderALampFallsOffWithDistanceSquaredAndCosine) {
    const Mesh floor = Floor();
    const std::vector<LightMapBake> bakes =
        BakeLightMaps({{&floor, MapSize, {0.5f, 0.5f, 0.5f}}}, LampOnly(2));
    const LightMapBake& bake = bakes.front();
    int32_t covered = 0;
    float brightest = 0.0f;
    float dimmest = 1e9f;
    for (size_t i = 0; i < bake.covered.size(); ++i) {
        if (bake.covered[i] == 0) {
            continue;
        }
        ++covered;
        const float expected = Analytic(bake.position[i]);
        // Rays leave 1 cm above the surface: 2 * 0.01 / 3 relative at most.
        EXPECT_NEAR(bake.irradiance[i].x, expected, 0.008f * expected) << "texel " << i;
        EXPECT_EQ(bake.irradiance[i].x, bake.lampIrradiance[i].x);
        brightest = std::max(brightest, bake.irradiance[i].x);
        dimmest = std::min(dimmest, bake.irradiance[i].x);
    }
    // The charts cover most of the map, and the floor spans the falloff from
    // straight below (1.0) to the corners (d^2 = 17, cos = 3 / sqrt 17).
    EXPECT_GT(covered, MapSize * MapSize / 2);
    EXPECT_NEAR(brightest, 1.0f, 0.05f);
    EXPECT_NEAR(dimmest, 9.0f * 3.0f / std::pow(17.0f, 1.5f), 0.01f);
    // Stored gamma 2.2 encoded, 1.0 white, the same in rgb and (lamps alone) in alpha.
    const Bytes rgba = EncodeLightMap(bake);
    for (size_t i = 0; i < bake.covered.size(); ++i) {
        if (bake.covered[i] != 0) {
            const float expected = 255.0f * std::pow(std::min(bake.irradiance[i].x, 1.0f), 1.0f / 2.2f);
            for (size_t c = 0; c < 4; ++c) {
                EXPECT_NEAR(rgba[i * 4 + c], expected, 0.51f) << "texel " << i << " channel " << c;
            }
        }
    }
    SaveBake("lightmap_floor_lamp.png", bake);
}

TEST(LightMapBake, ATileBetweenLampAndFloorCastsItsShadow) {
    const Mesh floor = Floor();
    const Mesh tile = Tile();
    const std::vector<LightMapBake> bakes =
        BakeLightMaps({{&floor, MapSize, {0.5f, 0.5f, 0.5f}}, {&tile, 8, {0.5f, 0.5f, 0.5f}}}, LampOnly(2));
    const LightMapBake& bake = bakes.front();
    int32_t shadowed = 0;
    int32_t lit = 0;
    for (size_t i = 0; i < bake.covered.size(); ++i) {
        if (bake.covered[i] == 0) {
            continue;
        }
        // Where the line to the lamp crosses the tile's plane (y = 1.5).
        const V3 p = bake.position[i];
        const V3 crossing = p + (LampAt - p) * 0.5f;
        const float reach = std::max(std::fabs(crossing.x), std::fabs(crossing.z));
        if (reach < 0.45f) {
            EXPECT_EQ(bake.irradiance[i].x, 0.0f) << "texel " << i << " should lie in the shadow";
            ++shadowed;
        } else if (reach > 0.55f) {
            EXPECT_NEAR(bake.irradiance[i].x, Analytic(p), 0.008f * Analytic(p));
            ++lit;
        }
    }
    EXPECT_GT(shadowed, 50);
    EXPECT_GT(lit, 500);
    SaveBake("lightmap_floor_shadow.png", bake);
}

TEST(LightMapBake, OpenFloorUnderAUniformSkyReceivesPiTimesItsRadiance) {
    const Mesh floor = Floor();
    BakeSettings s{};
    s.sunDirection = {0.0f, 1.0f, 0.0f};
    s.skyZenith = {0.2f, 0.1f, 0.05f};
    s.skyHorizon = {0.2f, 0.1f, 0.05f};
    s.lampRange = 1.0f;
    s.skySamples = 16;
    s.threads = 2;
    const LightMapBake bake = BakeLightMaps({{&floor, MapSize, {0.5f, 0.5f, 0.5f}}}, s).front();
    for (size_t i = 0; i < bake.covered.size(); ++i) {
        if (bake.covered[i] != 0) {
            EXPECT_NEAR(bake.irradiance[i].x, 0.2f * Pi, 1e-4f);
            EXPECT_NEAR(bake.irradiance[i].z, 0.05f * Pi, 1e-4f);
        }
    }
}

// The same scene with sky, bounce and lamp on one thread and on three gives
// the same bytes: every texel is computed on its own.
TEST(LightMapBake, BytesDoNotDependOnTheThreadCount) {
    const Mesh floor = Floor();
    const Mesh tile = Tile();
    std::vector<Bytes> maps;
    for (int32_t threads : {1, 3}) {
        BakeSettings s = LampOnly(threads);
        s.sun = {0.8f, 0.8f, 0.7f};
        s.sunDirection = Normalize({1.0f, 1.0f, 1.0f});
        s.skyZenith = {0.05f, 0.07f, 0.1f};
        s.skyHorizon = {0.1f, 0.1f, 0.1f};
        s.skySamples = 9;
        const std::vector<LightMapBake> bakes =
            BakeLightMaps({{&floor, MapSize, {0.5f, 0.5f, 0.5f}}, {&tile, 8, {0.5f, 0.5f, 0.5f}}}, s);
        maps.push_back(EncodeLightMap(bakes.front()));
    }
    EXPECT_EQ(maps[0], maps[1]);
}

} // namespace
