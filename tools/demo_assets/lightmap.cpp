// The light-map baker: texels found by rasterising each triangle in
// light-map space, direct light first, then sky and bounce gathered over
// the hemisphere from the direct light of the surfaces the rays hit.

#include "tools/demo_assets/lightmap.h"

#include "tools/demo_assets/parallel.h"

#include <embree3/rtcore.h>

#include <algorithm>

namespace assets {
namespace {

// Ray origins are lifted along the triangle's own normal, not the interpolated one.
constexpr float RayOffset = 0.01f; // metres off the surface, against self-shadowing
constexpr float LampSize = 0.5f;   // metres
// Direct light taken into a bounce, so that lamp housings do not sparkle.
constexpr float BounceLimit = 3.0f;
// Share of hemisphere rays meeting backs of surfaces that marks a hidden texel.
constexpr float MaxInside = 0.3f;

// One light-map texel whose centre falls inside a triangle, found by Rasterise. Uncovered texels
// keep triangle -1 and are never baked.
struct Texel {
    int32_t triangle; // first index of the triangle in the mesh's index list; -1 when uncovered
    V3 position;
    V3 normal;   // interpolated vertex normal
    V3 geometry; // the triangle's own normal
};

// Working state of one light map. direct is indexed like texels (y * size + x). Gather reads other
// targets' direct, so the direct pass has to finish for every target before any gathering starts.
struct Target {
    const BakeTarget* source;
    std::vector<Texel> texels;
    std::vector<V3> direct; // sun and lamps, filled out beyond the charts for bounce lookups
};

// first is a position in m.indices. The normal follows the winding, so counter-clockwise corners
// give the front.
V3 TriangleNormal(const Mesh& m, int32_t first) {
    const V3 a = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first)])].position;
    const V3 b = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first) + 1])].position;
    const V3 c = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first) + 2])].position;
    return Normalize(Cross(b - a, c - a));
}

// Texel centres inside each triangle in light-map space; a texel on an
// edge shared by two triangles goes to the first.
std::vector<Texel> Rasterise(const BakeTarget& target) {
    const Mesh& m = *target.mesh;
    const int32_t size = target.size;
    std::vector<Texel> texels(static_cast<size_t>(size) * size, Texel{-1, {}, {}, {}});
    // Light-map coordinates are scaled to texel units. The triangle's bounding box is widened to
    // whole texels and clamped to the map.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex* v[3];
        float px[3], py[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = &m.vertices[static_cast<size_t>(m.indices[t + static_cast<size_t>(k)])];
            px[k] = v[k]->u2 * static_cast<float>(size);
            py[k] = v[k]->v2 * static_cast<float>(size);
        }
        // Twice the signed area, negative for clockwise triangles in light-map space. Dividing the
        // barycentric numerators by it keeps inside texels positive for either winding.
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        // A triangle with no area in the light map covers no texel centre.
        if (std::fabs(area) < 1e-9f) {
            continue;
        }
        const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({px[0], px[1], px[2]}))));
        const int32_t x1 =
            std::min(size - 1, static_cast<int32_t>(std::ceil(std::max({px[0], px[1], px[2]}))));
        const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({py[0], py[1], py[2]}))));
        const int32_t y1 =
            std::min(size - 1, static_cast<int32_t>(std::ceil(std::max({py[0], py[1], py[2]}))));
        const V3 geometry = TriangleNormal(m, static_cast<int32_t>(t));
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                Texel& texel = texels[static_cast<size_t>(y) * size + x];
                if (texel.triangle >= 0) {
                    continue;
                }
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                // b1 and b2 are the weights of vertices 1 and 2. Example: a centre exactly on
                // vertex 1 gives b1 = 1, b2 = 0, b0 = 0.
                const float b1 = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                const float b2 = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                const float b0 = 1.0f - b1 - b2;
                // Centres a hair outside an edge still count, so float error along an edge shared
                // by two triangles leaves no uncovered texel between them.
                constexpr float Slack = -1e-3f;
                if (b0 < Slack || b1 < Slack || b2 < Slack) {
                    continue;
                }
                texel.triangle = static_cast<int32_t>(t);
                texel.position = v[0]->position * b0 + v[1]->position * b1 + v[2]->position * b2;
                texel.normal = Normalize(v[0]->normal * b0 + v[1]->normal * b1 + v[2]->normal * b2);
                texel.geometry = geometry;
            }
        }
    }
    return texels;
}

// One Embree triangle geometry per target, attached with its target index as geomID. Gather relies
// on that to index targets, and turns primID into a first index as primID * 3. Releasing each
// geometry after attaching leaves it held by the scene.
RTCScene MakeScene(RTCDevice device, const std::vector<BakeTarget>& targets) {
    RTCScene scene = rtcNewScene(device);
    for (size_t g = 0; g < targets.size(); ++g) {
        const Mesh& m = *targets[g].mesh;
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), m.vertices.size()));
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            positions[3 * i] = m.vertices[i].position.x;
            positions[3 * i + 1] = m.vertices[i].position.y;
            positions[3 * i + 2] = m.vertices[i].position.z;
        }
        auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
                                                                       RTC_FORMAT_UINT3, 3 * sizeof(uint32_t),
                                                                       m.indices.size() / 3));
        for (size_t i = 0; i < m.indices.size(); ++i) {
            indices[i] = static_cast<uint32_t>(m.indices[i]);
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometryByID(scene, geometry, static_cast<unsigned>(g));
        rtcReleaseGeometry(geometry);
    }
    rtcCommitScene(scene);
    return scene;
}

// rtcOccluded1 sets tfar to negative infinity when it finds any hit between tnear and tfar, so a
// negative tfar means blocked.
bool Occluded(RTCScene scene, V3 origin, V3 direction, float distance) {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay ray{};
    ray.org_x = origin.x;
    ray.org_y = origin.y;
    ray.org_z = origin.z;
    ray.dir_x = direction.x;
    ray.dir_y = direction.y;
    ray.dir_z = direction.z;
    ray.tnear = 0.0f;
    ray.tfar = distance;
    ray.mask = 0xFFFFFFFFu;
    rtcOccluded1(scene, &context, &ray);
    return ray.tfar < 0.0f;
}

V3 Mul(V3 a, V3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Sun and lamps at one texel: total and lamps alone.
void Direct(RTCScene scene, const BakeSettings& s, const Texel& t, V3* total, V3* lamps) {
    *total = {0.0f, 0.0f, 0.0f};
    *lamps = {0.0f, 0.0f, 0.0f};
    const V3 origin = t.position + t.geometry * RayOffset;
    const float sunCos = Dot(t.normal, s.sunDirection);
    // s.sunDirection points towards the sun and is tested against both normals, so a smooth normal
    // cannot carry light onto the back of a face. The shadow ray reaches 1e5 m.
    if (Length(s.sun) > 0.0f && sunCos > 0.0f && Dot(t.geometry, s.sunDirection) > 0.0f &&
        !Occluded(scene, origin, s.sunDirection, 1e5f)) {
        *total = s.sun * sunCos;
    }
    for (const PointLight& lamp : s.lamps) {
        const V3 d = lamp.position - origin;
        const float distance = Length(d);
        // Lamps at or beyond lampRange add nothing. The window (1 - q⁴)² then brings their light
        // smoothly to zero at that range. Example: q 0.5 gives (1 - 0.0625)² ≈ 0.88.
        if (distance >= s.lampRange || distance < 1e-4f) {
            continue;
        }
        const V3 l = d * (1.0f / distance);
        const float cosine = Dot(t.normal, l);
        // The shadow ray stops 1 mm short of the lamp.
        if (cosine <= 0.0f || Dot(t.geometry, l) <= 0.0f || Occluded(scene, origin, l, distance - 1e-3f)) {
            continue;
        }
        const float q = distance / s.lampRange;
        const float window = (1.0f - q * q * q * q) * (1.0f - q * q * q * q);
        // A lamp is a bulb of about half a metre, not a point, to its own housing.
        const float square = std::max(distance * distance, LampSize * LampSize);
        *lamps = *lamps + lamp.intensity * (cosine * window / square);
    }
    *total = *total + *lamps;
}

// Integer bit mixer under Random.
uint32_t Mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Random(uint32_t a, uint32_t b, uint32_t c) {
    // The top 24 bits of the mix over 2^24 give [0, 1). Channel c (1 or 2) separates the two
    // jitters of one ray.
    return static_cast<float>(Mix32(a * 0x9E3779B9u ^ Mix32(b + Mix32(c))) >> 8) / 16777216.0f;
}

// Below the horizon the sky is 0.3 of its horizon colour. Above it, the colour runs linearly in
// direction.y from horizon to zenith.
V3 Sky(const BakeSettings& s, V3 direction) {
    if (direction.y <= 0.0f) {
        return s.skyHorizon * 0.3f;
    }
    return s.skyHorizon + (s.skyZenith - s.skyHorizon) * direction.y;
}

// Sky and one bounce, gathered with stratified cosine-weighted rays; also
// the share of rays that met the back of a surface.
V3 Gather(RTCScene scene, const BakeSettings& s, const std::vector<Target>& targets, const Texel& t,
          uint32_t seed, float* inside) {
    // Rays come from a side x side grid of strata, side being the rounded square root of
    // skySamples. Example: 64 gives 8 x 8, and 50 gives 7 x 7 = 49 rays.
    const int32_t side = static_cast<int32_t>(std::lround(std::sqrt(static_cast<float>(s.skySamples))));
    const V3 n = t.normal;
    // Orthonormal frame around the interpolated normal. The helper axis is switched near vertical
    // so the cross product stays long.
    const V3 a = Normalize(Cross(std::fabs(n.y) < 0.9f ? V3{0.0f, 1.0f, 0.0f} : V3{1.0f, 0.0f, 0.0f}, n));
    const V3 b = Cross(n, a);
    const V3 origin = t.position + t.geometry * RayOffset;
    V3 sum = {0.0f, 0.0f, 0.0f};
    int32_t backs = 0;
    for (int32_t i = 0; i < side * side; ++i) {
        const float r1 = (static_cast<float>(i % side) + Random(seed, static_cast<uint32_t>(i), 1u)) /
                         static_cast<float>(side);
        const float r2 = (static_cast<float>(i / side) + Random(seed, static_cast<uint32_t>(i), 2u)) /
                         static_cast<float>(side);
        // Cosine-weighted: sinTheta = sqrt(r2) and cosTheta = sqrt(1 - r2). With that weighting
        // one sample of radiance L estimates irradiance as Pi * L, hence Sky * Pi. For a bounce,
        // albedo / Pi times direct irradiance cancels to albedo * direct.
        const float phi = 2.0f * Pi * r1;
        const float sinTheta = std::sqrt(r2);
        const V3 d = Normalize(a * (std::cos(phi) * sinTheta) + b * (std::sin(phi) * sinTheta) +
                               n * std::sqrt(std::max(0.0f, 1.0f - r2)));
        // Rays below the triangle's own plane add nothing but still count in the divisor.
        if (Dot(d, t.geometry) <= 0.0f) {
            continue;
        }
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit hit{};
        hit.ray.org_x = origin.x;
        hit.ray.org_y = origin.y;
        hit.ray.org_z = origin.z;
        hit.ray.dir_x = d.x;
        hit.ray.dir_y = d.y;
        hit.ray.dir_z = d.z;
        hit.ray.tnear = 0.0f;
        hit.ray.tfar = 1e5f;
        hit.ray.mask = 0xFFFFFFFFu;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &hit);
        if (hit.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
            sum = sum + Sky(s, d) * Pi;
            continue;
        }
        const Target& other = targets[hit.hit.geomID];
        const Mesh& m = *other.source->mesh;
        const int32_t first = static_cast<int32_t>(hit.hit.primID) * 3;
        // A triangle facing away from the ray is seen from behind.
        if (Dot(TriangleNormal(m, first), d) >= 0.0f) {
            ++backs; // the back of a surface: inside something
            continue;
        }
        const Vertex& v0 = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first)])];
        const Vertex& v1 = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first) + 1])];
        const Vertex& v2 = m.vertices[static_cast<size_t>(m.indices[static_cast<size_t>(first) + 2])];
        // Embree's u and v weight vertices 1 and 2, which interpolate the hit's light-map
        // coordinates. These are clamped to a texel of the other map.
        const float w0 = 1.0f - hit.hit.u - hit.hit.v;
        const float u2 = v0.u2 * w0 + v1.u2 * hit.hit.u + v2.u2 * hit.hit.v;
        const float v2c = v0.v2 * w0 + v1.v2 * hit.hit.u + v2.v2 * hit.hit.v;
        const int32_t size = other.source->size;
        const int32_t x = std::clamp(static_cast<int32_t>(u2 * static_cast<float>(size)), 0, size - 1);
        const int32_t y = std::clamp(static_cast<int32_t>(v2c * static_cast<float>(size)), 0, size - 1);
        const V3 light = other.direct[static_cast<size_t>(y) * size + x];
        // Each channel of the bounced direct light is clamped separately.
        const V3 limited = {std::min(light.x, BounceLimit), std::min(light.y, BounceLimit),
                            std::min(light.z, BounceLimit)};
        sum = sum + Mul(other.source->albedo, limited);
    }
    *inside = static_cast<float>(backs) / static_cast<float>(side * side);
    return sum * (1.0f / static_cast<float>(side * side));
}

// Texels handed to a thread at a time.
constexpr int32_t BakeChunk = 256;

// Uncovered texels take the mean of their covered (or already filled)
// neighbours, ring by ring, so that filtering across chart edges and
// bounce lookups next to them see the chart's own light.
std::vector<uint8_t> Dilate(std::vector<V3>& values, std::vector<uint8_t> filled, int32_t size,
                            int32_t rings) {
    // Each ring reads only the previous ring's values and flags and writes to copies. The result
    // therefore does not depend on scan order and grows exactly one texel per ring. filled is
    // taken by value, so the caller's flags are untouched, and the grown mask is returned.
    for (int32_t ring = 0; ring < rings; ++ring) {
        std::vector<uint8_t> next = filled;
        std::vector<V3> out = values;
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y) * size + x;
                if (filled[i] != 0) {
                    continue;
                }
                V3 sum = {0.0f, 0.0f, 0.0f};
                int32_t count = 0;
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = x + dx;
                        const int32_t ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= size || ny >= size) {
                            continue;
                        }
                        const size_t j = static_cast<size_t>(ny) * size + nx;
                        if (filled[j] != 0) {
                            sum = sum + values[j];
                            ++count;
                        }
                    }
                }
                if (count > 0) {
                    out[i] = sum * (1.0f / static_cast<float>(count));
                    next[i] = 1;
                }
            }
        }
        values = std::move(out);
        filled = std::move(next);
    }
    return filled;
}

// Clamps to 0 to 1, then applies a 1/2.2 power. Example: 0.5 becomes about 0.73, stored as 186.
uint8_t Gamma(float value) {
    return static_cast<uint8_t>(std::lround(std::pow(std::clamp(value, 0.0f, 1.0f), 1.0f / 2.2f) * 255.0f));
}

} // namespace

std::vector<LightMapBake> BakeLightMaps(const std::vector<BakeTarget>& sources,
                                        const BakeSettings& settings) {
    // Work is spread by ParallelFor over settings.threads. items lists every covered texel of
    // every target, so both passes share one index space.
    RTCDevice device = rtcNewDevice("threads=1");
    RTCScene scene = MakeScene(device, sources);
    std::vector<Target> targets(sources.size());
    struct Item {
        int32_t target, texel;
    };
    std::vector<Item> items;
    for (size_t g = 0; g < sources.size(); ++g) {
        targets[g].source = &sources[g];
        targets[g].texels = Rasterise(sources[g]);
        for (size_t i = 0; i < targets[g].texels.size(); ++i) {
            if (targets[g].texels[i].triangle >= 0) {
                items.push_back({static_cast<int32_t>(g), static_cast<int32_t>(i)});
            }
        }
    }

    std::vector<LightMapBake> bakes(sources.size());
    for (size_t g = 0; g < sources.size(); ++g) {
        const size_t texels = targets[g].texels.size();
        bakes[g].size = sources[g].size;
        bakes[g].irradiance.assign(texels, {0.0f, 0.0f, 0.0f});
        bakes[g].lampIrradiance.assign(texels, {0.0f, 0.0f, 0.0f});
        bakes[g].position.assign(texels, {0.0f, 0.0f, 0.0f});
        bakes[g].covered.assign(texels, 0);
        targets[g].direct.assign(texels, {0.0f, 0.0f, 0.0f});
    }
    const int32_t count = static_cast<int32_t>(items.size());
    // Direct pass. Each item writes only its own texel: the total into the target's direct, the
    // lamps alone into lampIrradiance.
    ParallelFor(count, settings.threads, BakeChunk, [&](int32_t k) {
        const Item& item = items[static_cast<size_t>(k)];
        const size_t i = static_cast<size_t>(item.texel);
        const Texel& t = targets[static_cast<size_t>(item.target)].texels[i];
        LightMapBake& bake = bakes[static_cast<size_t>(item.target)];
        Direct(scene, settings, t, &targets[static_cast<size_t>(item.target)].direct[i],
               &bake.lampIrradiance[i]);
        bake.position[i] = t.position;
        bake.covered[i] = 1;
    });
    for (size_t g = 0; g < sources.size(); ++g) {
        // The direct light grows two rings beyond the charts, so bounce lookups that land at a
        // chart's edge still read that chart's light. The returned mask is not needed here.
        Dilate(targets[g].direct, bakes[g].covered, sources[g].size, 2);
    }
    ParallelFor(count, settings.threads, BakeChunk, [&](int32_t k) {
        const Item& item = items[static_cast<size_t>(k)];
        const size_t i = static_cast<size_t>(item.texel);
        const Target& target = targets[static_cast<size_t>(item.target)];
        LightMapBake& bake = bakes[static_cast<size_t>(item.target)];
        // Gather pass. Irradiance starts from the direct light. The gather's seed is the item
        // index, so a rerun gives the same noise.
        bake.irradiance[i] = target.direct[i];
        if (settings.skySamples > 0) {
            float inside = 0.0f;
            bake.irradiance[i] = bake.irradiance[i] + Gather(scene, settings, targets, target.texels[i],
                                                             static_cast<uint32_t>(k), &inside);
            // Texels that lie under or inside other geometry (the ground under
            // the road, a house's floor) are left to be filled from their
            // visible neighbours, so that no dark seam bleeds out of them.
            if (inside > MaxInside) {
                // Clearing covered makes EncodeLightMap's dilation overwrite this texel from its
                // neighbours, and keeps it out of the map's mean.
                bake.covered[i] = 0;
            }
        }
    });
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
    return bakes;
}

// Works on copies. Irradiance and lamp light each grow three rings, and each texel becomes four
// bytes: gamma irradiance in RGB, and in A the gamma of the brightest lamp channel.
Bytes EncodeLightMap(const LightMapBake& bake) {
    const int32_t size = bake.size;
    std::vector<V3> light = bake.irradiance;
    std::vector<V3> lamps = bake.lampIrradiance;
    const std::vector<uint8_t> filled = Dilate(light, bake.covered, size, 3);
    Dilate(lamps, bake.covered, size, 3);
    // Texels three rings away from every chart: the mean of the map, so
    // that its smaller mipmap levels keep its overall brightness.
    V3 mean = {0.0f, 0.0f, 0.0f};
    int32_t covered = 0;
    for (size_t i = 0; i < light.size(); ++i) {
        if (bake.covered[i] != 0) {
            mean = mean + light[i];
            ++covered;
        }
    }
    // max(covered, 1) leaves the mean at zero for a map with no covered texel.
    mean = mean * (1.0f / static_cast<float>(std::max(covered, 1)));
    Bytes out;
    out.reserve(light.size() * 4);
    for (size_t i = 0; i < light.size(); ++i) {
        // Texels still unfilled after three rings take the map's mean light and no lamp light.
        const V3 c = filled[i] != 0 ? light[i] : mean;
        const V3 l = filled[i] != 0 ? lamps[i] : V3{0.0f, 0.0f, 0.0f};
        out.push_back(Gamma(c.x));
        out.push_back(Gamma(c.y));
        out.push_back(Gamma(c.z));
        out.push_back(Gamma(std::max({l.x, l.y, l.z})));
    }
    return out;
}

} // namespace assets
