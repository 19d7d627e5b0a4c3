// The meshes that are not light-mapped: the motorbike and its wheels, the
// static quad, the lanterns and the four looping animated meshes. Animated
// meshes are built once per pose from a phase in [0, 2 pi), so every pose
// has the same triangles and the last pose leads smoothly into the first.

#include "tools/demo_assets/records.h"
#include "tools/demo_assets/world.h"
#include "tools/demo_assets/world_bake.h"

#include <algorithm>

namespace assets {
namespace {

constexpr V3 Up = {0.0f, 1.0f, 0.0f};

// Texture coordinates squeezed into a corner of the bike's maps, away from
// the glow at the centre of its emission map; the headlight's lens alone
// covers the whole map.
constexpr TexMap Paint = {0.05f, 0.05f, 0.02f, false};

// The motorbike in its own frame: x to the right, y up, z forward; the
// origin 0.15 m above the road, the axles at z = +-0.5, 0.075 m up.
void Motorbike(Mesh& m) {
    Box(m, {0.0f, 0.23f, 0.02f}, {0.14f, 0.16f, 0.2f}, Paint);                     // engine
    Box(m, {0.0f, 0.5f, 0.14f}, {0.13f, 0.1f, 0.19f}, Paint);                      // tank
    Box(m, {0.0f, 0.36f, -0.25f}, {0.1f, 0.12f, 0.15f}, Paint);                    // side panels
    Box(m, {0.0f, 0.52f, -0.23f}, {0.12f, 0.045f, 0.22f}, Paint);                  // seat
    Box(m, {0.0f, 0.47f, -0.52f}, {0.08f, 0.05f, 0.12f}, Paint);                   // tail
    Box(m, {0.0f, 0.36f, -0.56f}, {0.07f, 0.02f, 0.16f}, Paint);                   // rear guard
    Box(m, {0.0f, 0.33f, 0.5f}, {0.07f, 0.02f, 0.14f}, Paint);                     // front guard
    Cylinder(m, {0.17f, 0.12f, -0.3f}, {0.0f, 0.1f, 1.0f}, 0.04f, 0.6f, 8, Paint); // exhaust
    const V3 steeringHead = {0.0f, 0.7f, 0.34f};
    const V3 pivot = {0.0f, 0.2f, -0.14f};
    Cylinder(m, (steeringHead + pivot) * 0.5f, pivot - steeringHead, 0.03f, Length(pivot - steeringHead), 6,
             Paint); // frame
    const V3 shockTop = {0.0f, 0.46f, -0.3f};
    const V3 shockFoot = {0.0f, 0.1f, -0.42f};
    Cylinder(m, (shockTop + shockFoot) * 0.5f, shockFoot - shockTop, 0.025f, Length(shockFoot - shockTop), 6,
             Paint); // rear shock
    for (float side : {-0.08f, 0.08f}) {
        const V3 axle = {side, 0.075f, 0.5f};
        const V3 head = {side, 0.74f, 0.36f};
        Cylinder(m, (axle + head) * 0.5f, head - axle, 0.022f, Length(head - axle), 6, Paint); // fork
    }
    const V3 swingFront = {0.0f, 0.18f, -0.12f};
    const V3 swingBack = {0.0f, 0.075f, -0.5f};
    Cylinder(m, (swingFront + swingBack) * 0.5f, swingBack - swingFront, 0.03f,
             Length(swingBack - swingFront), 6, Paint);
    Cylinder(m, {0.0f, 0.8f, 0.33f}, {1.0f, 0.0f, 0.0f}, 0.018f, 0.68f, 6, Paint); // handlebar
    Box(m, {0.0f, 0.66f, 0.44f}, {0.09f, 0.08f, 0.05f}, Paint);                    // lamp housing
    const float z = 0.492f;
    Quad(m, {-0.07f, 0.6f, z}, {0.07f, 0.6f, z}, {0.07f, 0.72f, z}, {-0.07f, 0.72f, z},
         {1.0f / 0.14f, 1.0f / 0.12f, 0.0f, false});
}

// A wheel about its axle (the x axis): tyre, rim and three spokes.
void Wheel(Mesh& m) {
    const TexMap tex = Tiled(0.4f);
    Cylinder(m, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.225f, 0.11f, 16, tex);
    Cylinder(m, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.05f, 0.14f, 8, tex);
    for (int32_t k = 0; k < 3; ++k) {
        const float a = 2.0f * Pi * static_cast<float>(k) / 3.0f;
        const V3 d = {0.0f, std::cos(a), std::sin(a)};
        const V3 az = Cross({1.0f, 0.0f, 0.0f}, d);
        Box(m, d * 0.12f, {1.0f, 0.0f, 0.0f}, d, az, {0.02f, 0.1f, 0.015f}, tex);
    }
}

// The static quad: the screen on its pylon, in place, facing +z; u runs
// left to right and v bottom to top as a viewer in front sees it.
void Screen(Mesh& m) {
    const V3 c = world::ScreenCentre;
    const float w = world::ScreenHalfWidth;
    const float h = world::ScreenHalfHeight;
    Quad(m, {c.x - w, c.y - h, c.z}, {c.x + w, c.y - h, c.z}, {c.x + w, c.y + h, c.z},
         {c.x - w, c.y + h, c.z}, {0.5f / w, 0.5f / h, 0.0f, false});
}

// A paper lantern about its centre, breathing once over the loop.
void Lantern(Mesh& m, float phase) {
    const float scale = 1.0f + 0.12f * std::sin(phase);
    constexpr int32_t Segments = 10;
    constexpr int32_t Rings = 6;
    Grid(
        m, Segments, Rings,
        [&](float i, float j) {
            const float theta = Pi - Pi * std::clamp(j, 0.0f, static_cast<float>(Rings)) / Rings;
            const float phi = 2.0f * Pi * i / Segments;
            const float r = 0.17f * scale * std::sin(theta) + 0.03f;
            return V3{r * std::cos(phi), 0.24f * scale * std::cos(theta), r * std::sin(phi)};
        },
        Tiled(0.5f), false);
    Cylinder(m, {0.0f, 0.26f * scale, 0.0f}, Up, 0.05f, 0.05f, 8, Tiled(0.5f));
}

// Cloth texture 3700: red and white bands along v. Flags on three poles at
// the forecourt's entrance, waving along their length.
void Flags(Mesh& m, float phase) {
    for (int32_t k = 0; k < 3; ++k) {
        const V3 foot = {world::ForecourtMinX + 1.2f, world::ForecourtY,
                         world::ForecourtMaxZ - 1.5f - 2.2f * k};
        Cylinder(m, foot + Up * 3.5f, Up, 0.04f, 7.0f, 6, Tiled(1.0f));
        const float offset = 1.3f * static_cast<float>(k);
        auto cloth = [&, foot, offset](float i, float j) {
            const float along = 1.6f * i / 10.0f; // towards +x, the wind's way
            const float down = 1.0f * j / 5.0f;
            const float wave = 0.16f * (along + 0.1f) * std::sin(4.0f * along - 2.0f * phase + offset);
            return foot + V3{0.05f + along, 6.8f - down, wave};
        };
        Grid(m, 10, 5, cloth, {1.0f / 1.6f, 1.0f, 0.0f, false}, false);
        // The back of the cloth, a millimetre behind.
        Grid(
            m, 10, 5,
            [&](float i, float j) {
                const V3 p = cloth(i, 5.0f - j);
                return p - V3{0.0f, 0.0f, 0.001f};
            },
            {1.0f / 1.6f, 1.0f, 0.0f, false}, false);
    }
}

// A windsock on a mast at the forecourt's north-east corner: a tapering
// tube streaming east, fluttering and swinging a little.
void Windsock(Mesh& m, float phase) {
    const V3 foot = {world::ForecourtMaxX + 2.0f, world::ForecourtY, world::ForecourtMaxZ + 2.0f};
    Cylinder(m, foot + Up * 3.0f, Up, 0.05f, 6.0f, 6, Tiled(1.0f));
    const V3 mouth = foot + Up * 5.8f;
    const float swing = 0.25f * std::sin(phase);
    constexpr int32_t Segments = 10;
    constexpr int32_t Rings = 6;
    Grid(
        m, Segments, Rings,
        [&](float i, float j) {
            const float t = std::clamp(j, 0.0f, static_cast<float>(Rings)) / Rings;
            const float radius = 0.28f - 0.14f * t;
            const float droop = 0.35f * t * t;
            const float flutter = 0.04f * t * std::sin(3.0f * phase + 6.0f * t);
            const float a = 2.0f * Pi * i / Segments;
            const float along = 1.8f * t;
            return mouth + V3{along * std::cos(swing), -droop + flutter + radius * std::sin(a),
                              along * std::sin(swing) + radius * std::cos(a)};
        },
        {1.0f, 1.0f / 1.8f, 0.0f, false}, false);
}

// Texture 3800: needles below v = 0.5, bark and timber above. Conifers
// around the forecourt and along the road near it, swaying with the wind.
void Trees(Mesh& m, float phase) {
    const TexMap bark = {1.0f, 0.49f, 0.505f, true};
    for (uint32_t k = 0; k < 14; ++k) {
        const float side = (k % 2 == 0) ? -1.0f : 1.0f;
        const float along =
            120.0f + 9.0f * static_cast<float>(k) + 3.0f * std::sin(static_cast<float>(k) * 1.7f);
        const V3 road = world::RoadCentre(along);
        const float d = (k % 2 == 0 ? 12.0f : 42.0f) + 4.0f * std::sin(static_cast<float>(k) * 2.3f);
        float x = road.x + side * d;
        if (side > 0.0f) {
            x = std::max(x, world::ForecourtMaxX + 12.0f);
        }
        const float z = road.z;
        const float base = world::GroundHeight(x, z) - 0.2f;
        const float height = 6.0f + 2.5f * std::fabs(std::sin(static_cast<float>(k) * 3.1f));
        const float sway = 0.05f * std::sin(phase + 0.7f * static_cast<float>(k));
        auto bend = [&](float y) { return V3{sway * y * y / height, 0.0f, 0.4f * sway * y * y / height}; };
        Grid(
            m, 5, 1,
            [&](float i, float j) {
                const float a = 2.0f * Pi * i / 5.0f;
                const float y = height * 0.45f * j;
                return V3{x + 0.16f * std::cos(a), base + y, z + 0.16f * std::sin(a)} + bend(y);
            },
            bark, false);
        for (int32_t tier = 0; tier < 3; ++tier) {
            const float bottom = height * (0.25f + 0.22f * static_cast<float>(tier));
            const float top = bottom + height * (0.42f - 0.06f * static_cast<float>(tier));
            const float radius = height * (0.26f - 0.06f * static_cast<float>(tier));
            Grid(
                m, 8, 1,
                [&](float i, float j) {
                    const float a = 2.0f * Pi * i / 8.0f;
                    const float r = radius * (1.0f - std::clamp(j, 0.0f, 1.0f)) + 0.01f;
                    const float y = bottom + (top - bottom) * j;
                    return V3{x + r * std::cos(a), base + y, z + r * std::sin(a)} + bend(y);
                },
                {1.0f / 2.0f, 0.49f, 0.0f, true}, false);
        }
    }
}

// A wooden wind wheel on a mast by the houses, turning once over the loop.
void WindWheel(Mesh& m, float phase) {
    const TexMap timber = {1.0f, 0.49f, 0.505f, true};
    const V3 foot = {world::ForecourtMaxX + 3.0f, world::ForecourtY - 0.2f, -318.0f};
    Cylinder(m, foot + Up * 4.0f, Up, 0.1f, 8.0f, 6, timber);
    const V3 hub = foot + Up * 8.0f + V3{-0.25f, 0.0f, 0.0f};
    Cylinder(m, hub, {1.0f, 0.0f, 0.0f}, 0.16f, 0.3f, 8, timber);
    constexpr int32_t Blades = 4;
    for (int32_t k = 0; k < Blades; ++k) {
        const float a = phase + 2.0f * Pi * static_cast<float>(k) / Blades;
        const V3 d = {0.0f, std::cos(a), std::sin(a)};
        const V3 ax = {1.0f, 0.0f, 0.0f};
        const V3 az = Cross(ax, d);
        Box(m, hub + V3{-0.2f, 0.0f, 0.0f} + d * 1.3f, ax, d, az, {0.03f, 1.1f, 0.22f}, timber);
    }
}

std::vector<Mesh> Poses(void (*pose)(Mesh&, float), int32_t frames) {
    std::vector<Mesh> poses(static_cast<size_t>(frames));
    for (int32_t f = 0; f < frames; ++f) {
        pose(poses[static_cast<size_t>(f)], 2.0f * Pi * static_cast<float>(f) / static_cast<float>(frames));
    }
    return poses;
}

MeshData Static(void (*build)(Mesh&)) {
    std::vector<Mesh> one(1);
    build(one.front());
    return EncodePoses(one);
}

} // namespace

MeshData MakeMesh(int32_t vertexBufferId, int32_t frames, const BuiltWorld& world) {
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        if (WorldPieces[k].id == vertexBufferId) {
            const int32_t minRecords = vertexBufferId == 1100 ? demo::TerrainVertexBytes / 64 : 0;
            return EncodeTwoSet(world.meshes[static_cast<size_t>(k)], minRecords);
        }
    }
    switch (vertexBufferId) {
    case 1500:
        return Static(Motorbike);
    case 1600:
        return Static(Wheel);
    case 1610:
        return Static(Screen);
    case 3500:
        return EncodePoses(Poses(Lantern, frames));
    case 3700:
        return EncodePoses(Poses(Flags, frames));
    case 3702:
        return EncodePoses(Poses(Windsock, frames));
    case 3800:
        return EncodePoses(Poses(Trees, frames));
    case 3802:
        return EncodePoses(Poses(WindWheel, frames));
    default:
        return {};
    }
}

} // namespace assets
