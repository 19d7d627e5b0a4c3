// Builds every light-mapped piece, packs its charts and bakes its light.

#include "tools/demo_assets/world_bake.h"

#include "tools/demo_assets/world.h"

namespace assets {

// Sodium orange, the colour the lighting pass gives every lamp.
constexpr V3 Sodium = {0.88235f, 0.41569f, 0.12157f};

BakeSettings WorldLighting(int32_t threads) {
    BakeSettings s;
    s.sunDirection = Normalize({1.0f, 1.0f, 1.0f});
    s.sun = {0.72f, 0.65f, 0.54f};
    s.skyZenith = {0.06f, 0.09f, 0.15f};
    s.skyHorizon = {0.1f, 0.11f, 0.12f};
    for (const world::Lamp& lamp : world::Lamps()) {
        s.lamps.push_back({lamp.head, Sodium * 12.0f});
    }
    // The lanterns hang low: a warm pool on the paving around the parked
    // motorbike, brightest at night when the lamps' light gathers in pools.
    for (const V3& lantern : world::LanternLights()) {
        s.lamps.push_back({lantern, Sodium * 0.8f});
    }
    s.lampRange = 45.0f;
    s.skySamples = 36;
    s.threads = threads;
    return s;
}

int32_t LightMapSize(int32_t id) {
    return demo::FindLoadedTexture(id + 4).width;
}

BuiltWorld BuildWorld(int32_t threads) {
    BuiltWorld world;
    world.meshes.resize(static_cast<size_t>(WorldPieceCount));
    std::vector<BakeTarget> targets;
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const WorldPiece& piece = WorldPieces[k];
        Mesh& m = world.meshes[static_cast<size_t>(k)];
        piece.build(m);
        PackLightMap(m, LightMapSize(piece.id));
    }
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        const WorldPiece& piece = WorldPieces[k];
        targets.push_back(
            {&world.meshes[static_cast<size_t>(k)], LightMapSize(piece.id), Albedo(piece.surface)});
    }
    world.maps = BakeLightMaps(targets, WorldLighting(threads));
    return world;
}

const LightMapBake* FindLightMap(const BuiltWorld& world, int32_t textureId) {
    for (int32_t k = 0; k < WorldPieceCount && static_cast<size_t>(k) < world.maps.size(); ++k) {
        if (WorldPieces[k].id + 4 == textureId) {
            return &world.maps[static_cast<size_t>(k)];
        }
    }
    return nullptr;
}

} // namespace assets
