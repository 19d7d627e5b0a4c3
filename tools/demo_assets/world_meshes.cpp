// The world's light-mapped pieces, placed on the layout of world.h.

#include "tools/demo_assets/world_meshes.h"

#include "tools/demo_assets/hash.h"
#include "tools/demo_assets/world.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

using namespace world;

constexpr V3 Up = {0.0f, 1.0f, 0.0f};

// Ground tiles of `size` metres with `cells` cells a side over a rectangle.
void GroundTiles(Mesh& m, float minX, float maxX, float minZ, float maxZ, float size, int32_t cells,
                 TexMap tex) {
    const float step = size / static_cast<float>(cells);
    for (float z0 = minZ; z0 < maxZ - 1e-3f; z0 += size) {
        for (float x0 = minX; x0 < maxX - 1e-3f; x0 += size) {
            Grid(
                m, cells, cells,
                [&](float i, float j) {
                    const float x = x0 + i * step;
                    const float z = z0 + j * step;
                    return V3{x, GroundHeight(x, z), z};
                },
                tex, true);
            // Twice the light-map detail on tiles the road or forecourt crosses,
            // where the camera spends its time.
            const float roadX = RoadX(z0 + 0.5f * size);
            const bool road = roadX + 10.0f > x0 && roadX - 10.0f < x0 + size;
            const bool forecourt = ForecourtMaxX > x0 && ForecourtMinX < x0 + size && ForecourtMaxZ > z0 &&
                                   ForecourtMinZ < z0 + size;
            m.charts.back().weight = road || forecourt ? 2.0f : 1.0f;
        }
    }
}

// A strip along the road from k0 to k1, between the cross-section points
// a and b (metres right of the centre line, metres above the road), one
// chart per 20 m; its front faces `facing` (right, up).
struct Section {
    float right, up;
};
void Ribbon(Mesh& m, float k0, float k1, float kStep, Section a, Section b, Section facing, TexMap tex) {
    const V3 f = RoadForward(0.5f * (k0 + k1));
    const V3 r = RoadRight(0.5f * (k0 + k1));
    const V3 across = r * (b.right - a.right) + Up * (b.up - a.up);
    if (Dot(Cross(f, across), r * facing.right + Up * facing.up) < 0.0f) {
        std::swap(a, b);
    }
    for (float start = k0; start < k1 - 1e-3f; start += 10.0f) {
        const float end = std::min(start + 10.0f, k1);
        const int32_t rows = std::max(1, static_cast<int32_t>(std::lround((end - start) / kStep)));
        Grid(
            m, 1, rows,
            [&](float i, float j) {
                const float k = start + (end - start) * j / static_cast<float>(rows);
                const Section s = {a.right + (b.right - a.right) * i, a.up + (b.up - a.up) * i};
                return RoadCentre(k) + RoadRight(k) * s.right + Up * s.up;
            },
            tex, false);
    }
}

// A box standing on the ground at (x, z), turned by `yaw` about y.
void Block(Mesh& m, float x, float z, float baseY, V3 half, float yaw, TexMap tex) {
    const V3 ax = {std::cos(yaw), 0.0f, -std::sin(yaw)};
    const V3 az = Cross(ax, Up);
    Box(m, {x, baseY + half.y, z}, ax, Up, az, half, tex, false);
}

void ValleyFloor(Mesh& m) {
    GroundTiles(m, -50.0f, 110.0f, -640.0f, 80.0f, 40.0f, 8, Tiled(4.0f));
}

void RockWalls(Mesh& m) {
    GroundTiles(m, -130.0f, -50.0f, -640.0f, 80.0f, 40.0f, 8, Tiled(6.0f));
    GroundTiles(m, 110.0f, 190.0f, -640.0f, 80.0f, 40.0f, 8, Tiled(6.0f));
    // The ridge beyond the floor's far end, wider than the valley so that
    // views down it at an angle meet rock too. Seen from 300 m and more, its
    // tiles take a third of the walls' light-map detail.
    const size_t first = m.charts.size();
    GroundTiles(m, -330.0f, 390.0f, FarRidgeEnd, -640.0f, 40.0f, 6, Tiled(6.0f));
    for (size_t c = first; c < m.charts.size(); ++c) {
        m.charts[c].weight = 0.33f;
    }
}

// Asphalt: u runs across the 7 m road (the lane marks sit at fixed u), v
// along it, one texture repeat per 7 m.
void Road(Mesh& m) {
    const TexMap tex = {1.0f / (2.0f * RoadHalfWidth), 1.0f / (2.0f * RoadHalfWidth), 0.0f, false};
    Ribbon(m, FirstRoadK, LastRoadK, 1.0f, {-RoadHalfWidth, 0.0f}, {RoadHalfWidth, 0.0f}, {0.0f, 1.0f}, tex);
}

// Kerbs: 15 cm high, 30 cm wide, on both sides; the east one opens onto
// the forecourt.
void KerbRun(Mesh& m, float side, float k0, float k1) {
    const TexMap tex = Tiled(1.0f);
    const float inner = side * RoadHalfWidth;
    const float outer = side * (RoadHalfWidth + 0.3f);
    Ribbon(m, k0, k1, 2.0f, {inner, 0.0f}, {inner, 0.15f}, {-side, 0.0f}, tex);
    Ribbon(m, k0, k1, 2.0f, {inner, 0.15f}, {outer, 0.15f}, {0.0f, 1.0f}, tex);
    Ribbon(m, k0, k1, 2.0f, {outer, 0.15f}, {outer, -0.2f}, {side, 0.0f}, tex);
}

void Kerbs(Mesh& m) {
    KerbRun(m, -1.0f, FirstRoadK, LastRoadK);
    KerbRun(m, 1.0f, FirstRoadK, 146.0f);
    KerbRun(m, 1.0f, 182.0f, LastRoadK);
}

// A window of `w` by `h` metres centred at `c` on a wall facing `out`, set
// 3 cm proud of it: one window of the texture's window band across.
void Window(Mesh& m, V3 c, V3 out, float w, float h) {
    const V3 half = std::fabs(out.x) > 0.5f ? V3{0.03f, 0.5f * h, 0.5f * w} : V3{0.5f * w, 0.5f * h, 0.03f};
    Box(m, c + out * 0.03f, half, Banded(Band::Window, w), false);
}

// A house: timber walls on a stone plinth, windows along the long walls and
// in each gable, a door facing the forecourt to the west, gables at the
// short ends, a tiled roof with eaves.
void House(Mesh& m, float x, float z, float width, float depth, float wall, float ridge, bool chimney) {
    const float y0 = ForecourtY - 0.1f;
    const TexMap walls = Banded(Band::Timber, 2.5f);
    Box(m, {x, y0 + 0.5f * (wall + 0.1f), z}, {0.5f * width, 0.5f * (wall + 0.1f), 0.5f * depth}, walls,
        false);
    const float plinth = std::min(0.6f, 0.2f * wall);
    Box(m, {x, y0 + 0.5f * plinth, z}, {0.5f * width + 0.06f, 0.5f * plinth, 0.5f * depth + 0.06f},
        Banded(Band::Stone, 1.5f), false);
    const float high = std::min(1.2f, 0.42f * wall);
    const float sill = y0 + 0.1f + std::max(plinth + 0.3f, 0.45f * wall - 0.5f * high);
    const float wide = std::min(1.0f, 0.3f * width);
    const float yc = sill + 0.5f * high;
    // Windows every 3 m or so along both long walls; on the west wall the
    // middle one is the door, down to the plinth.
    const int32_t along = std::max(1, static_cast<int32_t>(depth / 3.0f));
    for (int32_t i = 0; i < along; ++i) {
        const float wz =
            z - 0.5f * depth + depth * (static_cast<float>(i) + 0.5f) / static_cast<float>(along);
        Window(m, {x + 0.5f * width, yc, wz}, {1.0f, 0.0f, 0.0f}, wide, high);
        if (i == along / 2) {
            const float top = yc + 0.5f * high;
            const float doorY = y0 + 0.1f + plinth;
            Box(m, {x - 0.5f * width - 0.05f, 0.5f * (doorY + top), wz}, {0.05f, 0.5f * (top - doorY), 0.5f},
                Banded(Band::Tiles, 1.0f), false);
        } else {
            Window(m, {x - 0.5f * width, yc, wz}, {-1.0f, 0.0f, 0.0f}, wide, high);
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        Window(m, {x, yc, z + side * 0.5f * depth}, {0.0f, 0.0f, side}, wide, high);
    }
    const float top = y0 + wall + 0.1f;
    const TexMap gables = Banded(Band::Timber, 2.5f);
    const float hz = 0.5f * depth;
    const float hx = 0.5f * width;
    const V3 north[] = {{x + hx, top, z - hz}, {x - hx, top, z - hz}, {x, top + ridge, z - hz}};
    const V3 south[] = {{x - hx, top, z + hz}, {x + hx, top, z + hz}, {x, top + ridge, z + hz}};
    Polygon(m, north, 3, gables);
    Polygon(m, south, 3, gables);
    // Two roof slabs, 12 cm thick, from the ridge past the eaves.
    for (float side : {-1.0f, 1.0f}) {
        const V3 eave = {x + side * (hx + 0.5f), top - 0.5f * ridge / hx, z};
        const V3 peak = {x, top + ridge + 0.08f, z};
        const V3 downSlope = Normalize(eave - peak);
        const float length = Length(eave - peak);
        const V3 ax = side > 0.0f ? V3{0.0f, 0.0f, -1.0f} : V3{0.0f, 0.0f, 1.0f};
        const V3 ay = Normalize(Cross(downSlope, ax));
        const V3 az = Cross(ax, ay);
        const V3 centre = (eave + peak) * 0.5f + ay * 0.06f;
        Box(m, centre, ax, ay, az, {hz + 0.4f, 0.06f, 0.5f * length}, Banded(Band::Tiles, 2.5f));
    }
    if (chimney) {
        Box(m, {x + 0.3f * hx, top + ridge, z - 0.3f * hz}, {0.35f, 1.1f, 0.35f}, Banded(Band::Stone, 1.0f),
            false);
    }
}

void HousesNorth(Mesh& m) {
    House(m, 64.0f, -271.0f, 8.0f, 9.0f, 3.0f, 2.2f, false);
    House(m, 66.0f, -289.0f, 7.0f, 8.0f, 2.8f, 2.0f, false);
}

void HousesSouth(Mesh& m) {
    House(m, 65.0f, -307.0f, 8.0f, 9.0f, 3.0f, 2.4f, true);
    House(m, 61.0f, -325.0f, 4.0f, 3.0f, 2.2f, 1.2f, false);
}

// The fuel canopy: four pillars, two pumps on their islands, the roof.
void Canopy(Mesh& m) {
    const TexMap tex = Tiled(1.0f);
    for (float px : {41.5f, 52.5f}) {
        for (float pz : {-312.5f, -319.5f}) {
            Block(m, px, pz, ForecourtY, {0.2f, 2.2f, 0.2f}, 0.0f, tex);
        }
    }
    for (float px : {44.5f, 49.5f}) {
        Block(m, px, -316.0f, ForecourtY, {0.35f, 0.15f, 1.2f}, 0.0f, tex);
        Block(m, px, -316.0f, ForecourtY + 0.3f, {0.3f, 0.8f, 0.5f}, 0.0f, tex);
    }
    Box(m, {47.0f, ForecourtY + 4.75f, -316.0f}, {6.5f, 0.3f, 4.8f}, tex);
}

// A footbridge over the road: a deck on two piers with railings.
void Footbridge(Mesh& m) {
    const TexMap tex = Banded(Band::Concrete, 2.0f);
    const float z = FootbridgeZ;
    Box(m, {31.0f, FootbridgeDeckY - 0.25f, z}, {14.0f, 0.25f, 1.3f}, tex);
    for (float px : {19.0f, 43.0f}) {
        const float foot = GroundHeight(px, z) - 0.3f;
        const float top = FootbridgeDeckY - 0.5f;
        Box(m, {px, 0.5f * (foot + top), z}, {0.5f, 0.5f * (top - foot), 0.9f}, tex, false);
    }
    for (float side : {-1.0f, 1.0f}) {
        Box(m, {31.0f, FootbridgeDeckY + 0.55f, z + side * 1.25f}, {14.0f, 0.05f, 0.05f}, tex);
        Box(m, {31.0f, FootbridgeDeckY + 0.25f, z + side * 1.25f}, {14.0f, 0.25f, 0.03f}, tex);
    }
}

// The footbridge's stairs: a sloped flight from each end of the deck down
// to the ground, north on the west side and south on the east side.
void FootbridgeStairs(Mesh& m) {
    const TexMap tex = Banded(Band::Concrete, 2.0f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side < 0.0f ? 17.8f : 44.2f;
        const float dz = side < 0.0f ? -1.0f : 1.0f;
        const V3 topEnd = {x, FootbridgeDeckY - 0.25f, FootbridgeZ + dz * 1.3f};
        const float groundY = GroundHeight(x, FootbridgeZ + dz * 15.0f);
        const V3 bottomEnd = {x, groundY + 0.1f, FootbridgeZ + dz * 15.0f};
        const V3 along = Normalize(bottomEnd - topEnd);
        const V3 ax = {1.0f, 0.0f, 0.0f};
        const V3 ay = Normalize(Cross(along, ax) * dz);
        const V3 az = Cross(ax, ay);
        Box(m, (topEnd + bottomEnd) * 0.5f, ax, ay, az, {1.1f, 0.2f, 0.5f * Length(bottomEnd - topEnd)}, tex);
        // Treads: a step every 30 cm of height on top of the flight.
        const int32_t steps = static_cast<int32_t>((topEnd.y - bottomEnd.y) / 0.3f);
        for (int32_t k = 1; k < steps; ++k) {
            const V3 p = topEnd + (bottomEnd - topEnd) * (static_cast<float>(k) / static_cast<float>(steps));
            Box(m, p + ay * 0.24f, {1.0f, 0.0f, 0.0f}, Up, {0.0f, 0.0f, 1.0f}, {1.05f, 0.08f, 0.16f}, tex,
                false);
        }
    }
}

// A lamp post: pole, arm over the road, head.
void LampPost(Mesh& m, const Lamp& lamp) {
    const TexMap tex = Tiled(1.0f);
    const float height = lamp.head.y + 0.25f - lamp.foot.y;
    const V3 top = {lamp.foot.x, lamp.head.y + 0.25f, lamp.foot.z};
    Cylinder(m, lamp.foot + Up * (0.5f * height), Up, 0.09f, height, 6, tex);
    const V3 armEnd = {lamp.head.x, top.y, lamp.head.z};
    const V3 ax = lamp.arm;
    const V3 az = Cross(ax, Up);
    Box(m, (top + armEnd) * 0.5f, ax, Up, az, {0.5f * Length(armEnd - top) + 0.1f, 0.05f, 0.05f}, tex);
    Box(m, lamp.head + Up * 0.1f, ax, Up, az, {0.35f, 0.08f, 0.18f}, tex);
}

void LampPosts(Mesh& m) {
    for (const Lamp& lamp : Lamps()) {
        LampPost(m, lamp);
    }
}

// The forecourt's paving: strips 2 m wide running east, each one stretch
// of the stone band across, flags of varied tone in mortar, with a low edge
// all round.
void Forecourt(Mesh& m) {
    const TexMap tex = Banded(Band::Stone, 2.0f);
    const int32_t strips = static_cast<int32_t>((ForecourtMaxZ - ForecourtMinZ) / 2.0f);
    for (int32_t k = 0; k < strips; ++k) {
        const float z0 = ForecourtMinZ + 2.0f * static_cast<float>(k);
        Grid(
            m, 8, 1,
            [&](float i, float j) {
                return V3{ForecourtMinX + (ForecourtMaxX - ForecourtMinX) * i / 8.0f, ForecourtY,
                          z0 + 2.0f * j};
            },
            tex, false);
    }
    const float y0 = ForecourtY - 0.3f;
    const float y1 = ForecourtY;
    const V3 a = {ForecourtMinX, 0.0f, ForecourtMaxZ};
    const V3 b = {ForecourtMaxX, 0.0f, ForecourtMaxZ};
    const V3 c = {ForecourtMaxX, 0.0f, ForecourtMinZ};
    const V3 d = {ForecourtMinX, 0.0f, ForecourtMinZ};
    const V3 corners[] = {a, b, c, d, a};
    for (int32_t k = 0; k < 4; ++k) {
        const V3 p = corners[k];
        const V3 q = corners[k + 1];
        Quad(m, {p.x, y0, p.z}, {q.x, y0, q.z}, {q.x, y1, q.z}, {p.x, y1, p.z}, tex);
    }
}

// Boulders scattered over one side's slopes, sunk a little into the
// ground, clear of the forecourt and the footbridge.
void Boulders(Mesh& m, float side, uint32_t seed, float first, float last, int32_t count) {
    const TexMap tex = Banded(Band::Stone, 2.0f);
    for (int32_t n = 0; n < count; ++n) {
        const uint32_t k = static_cast<uint32_t>(n);
        const float along = first + (last - first) * (static_cast<float>(n) + Unit(Hash(seed + k))) /
                                        static_cast<float>(count);
        const V3 centre = RoadCentre(along);
        const float d = 11.0f + 30.0f * Unit(Hash(seed * 31u + k));
        const float x = centre.x + side * d;
        const float z = centre.z + 6.0f * (Unit(Hash(seed * 7u + k)) - 0.5f);
        const float radius = 0.6f + 1.8f * Unit(Hash(seed * 13u + k)) * Unit(Hash(seed * 17u + k));
        const bool onForecourt = x > ForecourtMinX - 8.0f && x < ForecourtMaxX + 8.0f &&
                                 z > ForecourtMinZ - 8.0f && z < ForecourtMaxZ + 8.0f;
        const bool byTheBridge = std::fabs(z - FootbridgeZ) < 18.0f && x > 10.0f && x < 52.0f;
        if (onForecourt || byTheBridge) {
            continue;
        }
        Boulder(m, {x, GroundHeight(x, z) + 0.2f * radius, z}, radius, seed + k, tex);
    }
}

void WestBoulders(Mesh& m) {
    Boulders(m, -1.0f, 11u, -10.0f, 300.0f, 30);
}
void EastBoulders(Mesh& m) {
    Boulders(m, 1.0f, 57u, -10.0f, 300.0f, 30);
}
void FarBoulders(Mesh& m) {
    Boulders(m, -1.0f, 101u, -20.0f, 0.0f, 6);
    Boulders(m, 1.0f, 131u, -20.0f, 0.0f, 6);
    Boulders(m, -1.0f, 161u, 300.0f, 321.0f, 6);
    Boulders(m, 1.0f, 191u, 300.0f, 321.0f, 6);
}

// The shop: a flat-roofed concrete block by the entrance; the pylon that
// carries the screen (the static quad 1610) at the way in.
void Shop(Mesh& m) {
    const TexMap tex = Banded(Band::Concrete, 2.0f);
    Block(m, 50.0f, -268.5f, ForecourtY - 0.1f, {4.0f, 1.8f, 2.6f}, 0.0f, tex);
    Block(m, 50.0f, -268.5f, ForecourtY + 3.5f, {4.4f, 0.15f, 3.0f}, 0.0f, tex);
    Block(m, ScreenCentre.x, ScreenCentre.z - 0.3f, ForecourtY - 0.2f, {0.15f, 1.6f, 0.15f}, 0.0f, tex);
    Box(m, ScreenCentre + V3{0.0f, 0.0f, -0.12f}, {ScreenHalfWidth + 0.15f, ScreenHalfHeight + 0.15f, 0.1f},
        tex);
}

// Picnic tables with benches, and a fence along the forecourt's south edge.
void TablesAndFence(Mesh& m) {
    const TexMap tex = Banded(Band::Timber, 1.0f);
    for (float z : {-288.0f, -300.0f}) {
        const float x = 54.0f;
        Block(m, x, z, ForecourtY + 0.72f, {0.9f, 0.03f, 0.4f}, 0.0f, tex);
        for (float leg : {-0.7f, 0.7f}) {
            Block(m, x + leg, z, ForecourtY, {0.04f, 0.36f, 0.35f}, 0.0f, tex);
        }
        for (float bench : {-0.7f, 0.7f}) {
            Block(m, x, z + bench, ForecourtY + 0.42f, {0.9f, 0.025f, 0.14f}, 0.0f, tex);
            Block(m, x, z + bench, ForecourtY, {0.8f, 0.21f, 0.03f}, 0.0f, tex);
        }
    }
    for (int32_t k = 0; k <= 9; ++k) {
        const float x = 56.0f + 2.0f * static_cast<float>(k);
        Block(m, x, ForecourtMinZ - 0.3f, ForecourtY - 0.1f, {0.05f, 0.5f, 0.05f}, 0.0f, tex);
    }
    for (float y : {0.35f, 0.75f}) {
        Block(m, 65.0f, ForecourtMinZ - 0.3f, ForecourtY + y, {9.0f, 0.06f, 0.015f}, 0.0f, tex);
    }
}

// A fence of posts and two rails along the road, `offset` metres to its side.
void RoadFence(Mesh& m, float offset, float k0, float k1, TexMap tex) {
    for (float k = k0; k <= k1 + 1e-3f; k += 1.5f) {
        const V3 p = RoadCentre(k) + RoadRight(k) * offset;
        const V3 ax = RoadRight(k);
        const V3 az = Cross(ax, Up);
        Box(m, {p.x, GroundHeight(p.x, p.z) + 0.45f, p.z}, ax, Up, az, {0.06f, 0.65f, 0.06f}, tex, false);
    }
    const float side = offset > 0.0f ? 1.0f : -1.0f;
    for (float up : {0.4f, 0.85f}) {
        Ribbon(m, k0, k1, 1.5f, {offset - side * 0.04f, up}, {offset - side * 0.04f, up + 0.12f},
               {-side, 0.0f}, tex);
        Ribbon(m, k0, k1, 1.5f, {offset + side * 0.04f, up + 0.12f}, {offset + side * 0.04f, up},
               {side, 0.0f}, tex);
    }
}

// A timber fence along the west verge of the southern stretch.
void TimberFence(Mesh& m) {
    RoadFence(m, -(RoadHalfWidth + 7.0f), 20.0f, 110.0f, Banded(Band::Timber, 1.5f));
}

// Guard rails of steel where the verge falls away: posts every 6 m and a
// rail with a top and two faces.
void GuardRail(Mesh& m, float side, float k0, float k1) {
    const TexMap tex = Tiled(1.0f);
    const float offset = side * (RoadHalfWidth + 1.0f);
    for (float k = k0; k <= k1 + 1e-3f; k += 3.0f) {
        const V3 p = RoadCentre(k) + RoadRight(k) * offset;
        const V3 ax = RoadRight(k);
        const V3 az = Cross(ax, Up);
        Box(m, p + Up * 0.25f, ax, Up, az, {0.05f, 0.55f, 0.05f}, tex, false);
    }
    Ribbon(m, k0, k1, 1.5f, {offset - side * 0.06f, 0.5f}, {offset - side * 0.06f, 0.8f}, {-side, 0.0f}, tex);
    Ribbon(m, k0, k1, 1.5f, {offset - side * 0.06f, 0.8f}, {offset, 0.8f}, {0.0f, 1.0f}, tex);
    Ribbon(m, k0, k1, 1.5f, {offset, 0.8f}, {offset, 0.5f}, {side, 0.0f}, tex);
}

void GuardRails(Mesh& m) {
    GuardRail(m, -1.0f, 200.0f, 290.0f);
    GuardRail(m, 1.0f, 10.0f, 136.0f);
    GuardRail(m, 1.0f, 190.0f, 280.0f);
}

// Dry-stone walls marking the meadow east of the rest stop.
void StoneWalls(Mesh& m) {
    const TexMap tex = Banded(Band::Stone, 1.5f);
    for (float z : {-350.0f, -242.0f}) {
        for (float x = 50.0f; x < 104.0f; x += 4.0f) {
            const float y = GroundHeight(x + 2.0f, z);
            Block(m, x + 2.0f, z, y - 0.3f, {2.05f, 0.55f, 0.3f}, 0.0f, tex);
        }
    }
}

// A woodshed with a tiled roof and a log pile behind the houses.
void Woodshed(Mesh& m) {
    const float x = 79.0f;
    const float z = -298.0f;
    const float y = GroundHeight(x, z) - 0.1f;
    Block(m, x, z, y, {1.5f, 1.1f, 2.5f}, 0.0f, Banded(Band::Timber, 2.0f));
    const V3 ax = {0.0f, 0.0f, 1.0f};
    const V3 ay = Normalize({-0.3f, 1.0f, 0.0f});
    Box(m, {x, y + 2.45f, z}, ax, ay, Cross(ax, ay), {2.8f, 0.06f, 1.9f}, Banded(Band::Tiles, 2.0f));
    for (int32_t k = 0; k < 5; ++k) {
        const float lz = z - 1.6f + 0.65f * static_cast<float>(k);
        Cylinder(m, {x - 2.1f, y + 0.2f, lz}, {1.0f, 0.0f, 0.0f}, 0.2f, 1.2f, 6, Banded(Band::Timber, 1.0f));
        Cylinder(m, {x - 2.1f, y + 0.55f, lz + 0.32f}, {1.0f, 0.0f, 0.0f}, 0.2f, 1.2f, 6,
                 Banded(Band::Timber, 1.0f));
    }
}

// Concrete marker posts on the verges every 50 m, and bins by the tables.
void Markers(Mesh& m) {
    const TexMap tex = Banded(Band::Concrete, 0.5f);
    for (float k = 0.0f; k <= 300.0f; k += 25.0f) {
        for (float side : {-1.0f, 1.0f}) {
            const V3 p = RoadCentre(k) + RoadRight(k) * (side * (RoadHalfWidth + 1.8f));
            Block(m, p.x, p.z, GroundHeight(p.x, p.z) - 0.1f, {0.08f, 0.55f, 0.08f}, 0.0f, tex);
        }
    }
    for (float z : {-284.0f, -304.0f}) {
        Block(m, 56.5f, z, ForecourtY, {0.25f, 0.45f, 0.25f}, 0.0f, tex);
    }
}

// A bus shelter on the west verge across from the rest stop.
void Shelter(Mesh& m) {
    const float k = 150.0f;
    const V3 p = RoadCentre(k) + RoadRight(k) * -(RoadHalfWidth + 3.0f);
    const float y = GroundHeight(p.x, p.z) - 0.05f;
    const TexMap timber = Banded(Band::Timber, 2.0f);
    Block(m, p.x - 0.9f, p.z, y, {0.08f, 1.2f, 2.0f}, 0.0f, timber);
    for (float dz : {-1.95f, 1.95f}) {
        Block(m, p.x - 0.2f, p.z + dz, y, {0.7f, 1.2f, 0.05f}, 0.0f, timber);
    }
    Block(m, p.x - 0.6f, p.z, y + 0.45f, {0.2f, 0.03f, 1.8f}, 0.0f, timber);
    const V3 ax = {0.0f, 0.0f, 1.0f};
    const V3 ay = Normalize({0.25f, 1.0f, 0.0f});
    Box(m, {p.x - 0.2f, y + 2.5f, p.z}, ax, ay, Cross(ax, ay), {2.3f, 0.06f, 1.1f},
        Banded(Band::Tiles, 2.0f));
}

// Concrete bollards along the forecourt's road edge, apart from the way in
// and the way out.
void Bollards(Mesh& m) {
    const TexMap tex = Banded(Band::Concrete, 1.0f);
    for (float z = ForecourtMaxZ - 12.0f; z > ForecourtMinZ + 8.0f; z -= 3.0f) {
        Block(m, ForecourtMinX + 0.4f, z, ForecourtY, {0.15f, 0.45f, 0.15f}, 0.0f, tex);
    }
}

} // namespace

// The texture groups are fixed by the id (the G-buffer writers' table):
// 1100 to 1400 their own, 1700 to 3100 the shared banded one, 3200 to 3400
// the painted metal.
const WorldPiece WorldPieces[] = {
    {1100, Surface::Grass, "the valley floor, x -50 to 110, z -640 to 80", ValleyFloor},
    {1200, Surface::Asphalt, "the road, k -20 to 321", Road},
    {1300, Surface::Rock, "rock walls west and east of the floor and the ridge beyond its far end",
     RockWalls},
    {1400, Surface::Concrete, "kerbs", Kerbs},
    {1700, Surface::Timber, "two houses north on the forecourt", HousesNorth},
    {1750, Surface::Timber, "a house with a chimney and a shed, south", HousesSouth},
    {1800, Surface::Concrete, "the shop and the screen's pylon", Shop},
    {1900, Surface::Concrete, "the footbridge's deck, piers and railings", Footbridge},
    {2000, Surface::Stone, "the forecourt's stone paving", Forecourt},
    {2100, Surface::Concrete, "bollards along the forecourt", Bollards},
    {2200, Surface::Stone, "boulders on the west slopes", WestBoulders},
    {2300, Surface::Timber, "picnic tables and the fence", TablesAndFence},
    {2400, Surface::Concrete, "marker posts and bins", Markers},
    {2500, Surface::Stone, "boulders on the east slopes", EastBoulders},
    {2600, Surface::Timber, "a timber fence on the west verge", TimberFence},
    {2700, Surface::Stone, "dry-stone walls round the meadow", StoneWalls},
    {2800, Surface::Timber, "a woodshed and a log pile", Woodshed},
    {2900, Surface::Timber, "a bus shelter across the road", Shelter},
    {3000, Surface::Concrete, "the footbridge's stairs", FootbridgeStairs},
    {3100, Surface::Stone, "boulders at the far ends of the valley", FarBoulders},
    {3200, Surface::Metal, "the fuel canopy, its pillars and pumps", Canopy},
    {3300, Surface::Metal, "the 80 lamp posts", LampPosts},
    {3400, Surface::Metal, "guard rails", GuardRails},
};
const int32_t WorldPieceCount = static_cast<int32_t>(sizeof WorldPieces / sizeof WorldPieces[0]);

const WorldPiece* FindWorldPiece(int32_t id) {
    for (const WorldPiece& piece : WorldPieces) {
        if (piece.id == id) {
            return &piece;
        }
    }
    return nullptr;
}

V3 Albedo(Surface surface) {
    switch (surface) {
    case Surface::Grass:
        return {0.16f, 0.22f, 0.09f};
    case Surface::Asphalt:
        return {0.09f, 0.09f, 0.1f};
    case Surface::Rock:
        return {0.3f, 0.28f, 0.25f};
    case Surface::Concrete:
        return {0.45f, 0.44f, 0.41f};
    case Surface::Timber:
        return {0.35f, 0.25f, 0.17f};
    case Surface::Stone:
        return {0.38f, 0.36f, 0.32f};
    case Surface::Metal:
        return {0.5f, 0.52f, 0.55f};
    }
    return {0.3f, 0.3f, 0.3f};
}

} // namespace assets
