#pragma once
// Light maps baked on the CPU with Embree: direct light from the sun and
// from point lamps with shadows, sky light over the hemisphere and one
// bounce off the baked surfaces, per texel of each mesh's light-map charts.

#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/geometry.h"

#include <vector>

namespace assets {

struct PointLight {
    V3 position;
    V3 intensity; // irradiance at 1 m on a surface facing the light
};

struct BakeSettings {
    V3 sunDirection; // unit, towards the sun
    V3 sun;          // irradiance on a surface facing the sun; 0 for none
    V3 skyZenith;    // sky radiance straight up
    V3 skyHorizon;   // sky radiance at the horizon
    std::vector<PointLight> lamps;
    float lampRange;    // lamps fade smoothly to nothing at this distance
    int32_t skySamples; // hemisphere rays per texel (a square number); 0: no sky and no bounce
    int32_t threads;
};

// A mesh whose light-map coordinates are packed, the size of its square
// map and the colour it reflects into the bounce.
struct BakeTarget {
    const Mesh* mesh;
    int32_t size;
    V3 albedo;
};

// Per texel: the irradiance of all light and of the lamps alone, the world
// position it stands for, and whether a triangle covers its centre where
// the sky can be seen (texels under other geometry count as uncovered).
struct LightMapBake {
    int32_t size;
    std::vector<V3> irradiance;
    std::vector<V3> lampIrradiance;
    std::vector<V3> position;
    std::vector<uint8_t> covered;
};

// Bakes every target in one scene made of all of them. Each texel is
// computed on its own, so the result is the same for any thread count.
std::vector<LightMapBake> BakeLightMaps(const std::vector<BakeTarget>& targets, const BakeSettings& settings);

// RGBA8: rgb the irradiance, a the largest channel of the lamps' irradiance
// alone, both gamma 2.2 encoded (1.0 is white); texels off the charts are
// filled from their neighbours, then with the map's mean.
Bytes EncodeLightMap(const LightMapBake& bake);

} // namespace assets
