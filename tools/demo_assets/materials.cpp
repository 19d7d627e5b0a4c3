// Procedural tiling materials: every pattern repeats over [0, 1) in u and v.

#include "tools/demo_assets/materials.h"
#include "tools/demo_assets/hash.h"
#include "tools/demo_assets/noise.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

struct Surface {
    float height;    // 0..1, for the normal map
    float r, g, b;   // base colour, gamma encoded
    float roughness; // 0..1
    float metalness; // 0..1
    float specular;  // specular blend 0..1
};

// Each octave of a material's noise takes a seed this far past the last.
constexpr uint32_t OctaveSeedStep = 101u;

Surface Grass(float u, float v) {
    const float ground = Fbm(u, v, 4, 4, 5, 11u, OctaveSeedStep);
    const float blades = Fbm(u, v, 64, 16, 2, 12u, OctaveSeedStep);
    // Blades over a faint swell, and no patches of soil: anything as large as
    // a patch repeats with the tile and reads as a grid from afar. The
    // meadow's shader lays soil and dry grass in patches across the valley.
    const float k = 0.7f + 0.5f * blades + 0.1f * ground;
    // A meadow's muted green, not a lawn's.
    return {0.5f * ground + 0.5f * blades, 0.37f * k, 0.46f * k, 0.22f * k, 0.92f, 0.0f, 0.2f};
}

// Across the road u runs 0..1 over 7 m: edge lines 10 cm wide, 30 cm in,
// and a dashed centre line, 3 m of paint in every 7 m.
Surface Asphalt(float u, float v) {
    const float grit = Fbm(u, v, 32, 32, 3, 21u, OctaveSeedStep);
    const float stones =
        Unit(Hash(static_cast<uint32_t>(u * 160.0f), static_cast<uint32_t>(v * 160.0f), 22u));
    const float stone = stones > 0.82f ? 1.0f : 0.0f;
    const float patches = Fbm(u, v, 3, 3, 3, 23u, OctaveSeedStep);
    const float k = 0.75f + 0.25f * grit + 0.18f * stone + 0.15f * (patches - 0.5f);
    const float edge = std::min(std::fabs(u - 0.05f), std::fabs(u - 0.95f));
    const bool edgeLine = edge < 0.0072f;
    const bool centreLine = std::fabs(u - 0.5f) < 0.0072f && Fract(v) < 3.0f / 7.0f;
    const float wear = SmoothStep(0.35f, 0.7f, Fbm(u, v, 16, 16, 3, 24u, OctaveSeedStep));
    const float paint = (edgeLine || centreLine) ? 0.5f + 0.5f * wear : 0.0f;
    const float gray = 0.24f * k;
    const float p = 0.86f;
    return {0.4f * grit + 0.25f * stone + 0.35f * paint,
            gray + (p - gray) * paint,
            gray + (p - gray) * paint,
            gray * 1.05f + (p * 0.95f - gray * 1.05f) * paint,
            0.9f - 0.3f * paint,
            0.0f,
            0.3f};
}

Surface Rock(float u, float v) {
    const float body = Fbm(u, v, 4, 4, 5, 31u, OctaveSeedStep);
    const float strata = 0.5f + 0.5f * std::sin((v * 7.0f + 1.5f * body) * 2.0f * 3.14159265f);
    const float crack =
        1.0f - SmoothStep(0.0f, 0.05f, std::fabs(Fbm(u, v, 6, 6, 3, 32u, OctaveSeedStep) - 0.5f));
    const float lichen = SmoothStep(0.62f, 0.72f, Fbm(u, v, 8, 8, 3, 33u, OctaveSeedStep));
    const float k = 0.6f + 0.5f * body + 0.12f * strata - 0.35f * crack;
    const float rr = 0.46f * k, rg = 0.43f * k, rb = 0.39f * k;
    return {0.6f * body + 0.25f * strata - 0.3f * crack,
            rr + (0.42f - rr) * lichen * 0.6f,
            rg + (0.46f - rg) * lichen * 0.6f,
            rb + (0.28f - rb) * lichen * 0.6f,
            0.85f,
            0.0f,
            0.25f};
}

// Slabs with a joint along the edges of each repeat.
Surface Concrete(float u, float v) {
    const float fine = Fbm(u, v, 16, 16, 3, 41u, OctaveSeedStep);
    const float stains = Fbm(u, v, 2, 2, 4, 42u, OctaveSeedStep);
    const float joint =
        1.0f - SmoothStep(0.0f, 0.015f, std::min({Fract(u), 1.0f - Fract(u), Fract(v), 1.0f - Fract(v)}));
    const float k = 0.8f + 0.2f * fine - 0.15f * SmoothStep(0.55f, 0.8f, stains) - 0.3f * joint;
    return {0.7f + 0.1f * fine - 0.6f * joint, 0.66f * k, 0.65f * k, 0.62f * k, 0.85f, 0.0f, 0.3f};
}

// Five bands of a fifth each in v, each repeating along u: timber boards,
// roof tiles, concrete, stone, windows.
Surface Boards(float u, float band) {
    const float board = band * 7.0f;
    const uint32_t index = static_cast<uint32_t>(board);
    const float across = Fract(board);
    const float grain = Fbm(u, band, 4, 32, 3, 51u + index, OctaveSeedStep);
    const float gap = 1.0f - SmoothStep(0.0f, 0.07f, std::min(across, 1.0f - across));
    const float tone = 0.8f + 0.3f * Unit(Hash(index, 0u, 52u));
    const float k = tone * (0.7f + 0.45f * grain) * (1.0f - 0.6f * gap);
    return {
        0.6f * grain + 0.4f * (1.0f - gap) - 0.3f * gap, 0.5f * k, 0.34f * k, 0.2f * k, 0.8f, 0.0f, 0.25f};
}

// Five staggered rows of eight tiles, each row's lower lip overlapping.
Surface Tiles(float u, float band) {
    const float rows = band * 5.0f;
    const uint32_t row = static_cast<uint32_t>(rows);
    const float down = Fract(rows);
    const float shifted = u * 8.0f + (row % 2 == 0 ? 0.0f : 0.5f);
    const float along = Fract(shifted);
    const uint32_t column = static_cast<uint32_t>(shifted) % 8u;
    const float curve = std::sin(along * 3.14159265f);
    const float lip = SmoothStep(0.7f, 1.0f, down);
    const float gap = 1.0f - SmoothStep(0.0f, 0.06f, std::min(along, 1.0f - along));
    const float tone = 0.75f + 0.35f * Unit(Hash(column, row, 53u));
    const float k = tone * (0.65f + 0.35f * curve) * (1.0f - 0.5f * gap) * (1.0f - 0.3f * lip);
    return {0.5f * curve + 0.4f * down - 0.4f * gap, 0.62f * k, 0.28f * k, 0.17f * k, 0.7f, 0.0f, 0.35f};
}

Surface CastConcrete(float u, float band) {
    const float fine = Fbm(u, band, 16, 16, 3, 54u, OctaveSeedStep);
    const float stains = Fbm(u, band, 2, 2, 4, 55u, OctaveSeedStep);
    const float k = 0.8f + 0.2f * fine - 0.15f * SmoothStep(0.55f, 0.8f, stains);
    return {0.5f + 0.2f * fine, 0.66f * k, 0.65f * k, 0.62f * k, 0.85f, 0.0f, 0.3f};
}

// Rough stones in three courses, mortar between them.
Surface Stones(float u, float band) {
    const float courses = band * 3.0f;
    const uint32_t course = static_cast<uint32_t>(courses);
    const float shifted = u * 5.0f + 0.37f * static_cast<float>(course);
    const float along = Fract(shifted);
    const uint32_t stone = static_cast<uint32_t>(shifted) % 5u;
    const float across = Fract(courses);
    const float edge = std::min({along, 1.0f - along, across, 1.0f - across});
    const float mortar = 1.0f - SmoothStep(0.02f, 0.08f, edge);
    const float body = Fbm(u, band, 10, 10, 3, 56u, OctaveSeedStep);
    const float tone = 0.7f + 0.4f * Unit(Hash(stone, course, 57u));
    const float k = tone * (0.75f + 0.35f * body) * (1.0f - 0.45f * mortar);
    return {
        0.7f * SmoothStep(0.0f, 0.15f, edge) + 0.3f * body, 0.42f * k, 0.39f * k, 0.34f * k, 0.9f, 0.0f, 0.2f};
}

// One window across each repeat: a white painted frame with a cross of
// glazing bars around four panes of dark, smooth glass, a little lighter
// towards the top where it mirrors the sky.
Surface Window(float u, float band) {
    const float edge = std::min({u, 1.0f - u, band, 1.0f - band});
    const float bars = std::min(std::fabs(u - 0.5f), std::fabs(band - 0.58f));
    const float glass = SmoothStep(0.07f, 0.09f, edge) * SmoothStep(0.025f, 0.04f, bars);
    const float paint = 0.74f + 0.06f * Fbm(u, band, 8, 8, 2, 58u, OctaveSeedStep);
    const float sky = 0.05f + 0.07f * band;
    auto mix = [glass](float a, float b) { return a + (b - a) * glass; };
    const float r = mix(paint, 0.6f * sky);
    const float g = mix(0.97f * paint, 0.8f * sky);
    const float b = mix(0.9f * paint, sky);
    return {1.0f - glass, r, g, b, mix(0.55f, 0.08f), 0.0f, mix(0.3f, 0.9f)};
}

Surface Banded(float u, float v) {
    const float scaled = Fract(v) * 5.0f;
    const int32_t band = std::min(static_cast<int32_t>(scaled), 4);
    const float within = scaled - static_cast<float>(band);
    switch (band) {
    case 0:
        return Boards(u, within);
    case 1:
        return Tiles(u, within);
    case 2:
        return CastConcrete(u, within);
    case 3:
        return Stones(u, within);
    default:
        return Window(u, within);
    }
}

Surface PaintedMetal(float u, float v) {
    const float brushed = Fbm(u, v, 2, 64, 3, 61u, OctaveSeedStep);
    const float rust = SmoothStep(0.7f, 0.8f, Fbm(u, v, 6, 6, 4, 62u, OctaveSeedStep));
    const float k = 0.85f + 0.12f * brushed;
    return {0.3f * brushed - 0.4f * rust,
            0.66f * k + (0.45f - 0.66f * k) * rust,
            0.69f * k + (0.27f - 0.69f * k) * rust,
            0.72f * k + (0.16f - 0.72f * k) * rust,
            0.45f + 0.4f * rust,
            0.8f * (1.0f - rust),
            0.8f};
}

// The motorbike's lacquer: deep red with a fine metallic flake.
Surface BikePaint(float u, float v) {
    const float flake = Noise(u, v, 128, 128, 71u);
    const float k = 0.92f + 0.12f * flake;
    return {0.1f * flake, 0.69f * k, 0.09f * k, 0.09f * k, 0.28f, 0.55f, 1.0f};
}

// Tyres and dark parts: black rubber with tread grooves across.
Surface Rubber(float u, float v) {
    const float groove = SmoothStep(0.35f, 0.45f, std::fabs(Fract(v * 16.0f) - 0.5f));
    const float k = 0.9f + 0.1f * Noise(u, v, 32, 32, 72u) - 0.3f * groove;
    return {1.0f - groove, 0.13f * k, 0.13f * k, 0.14f * k, 0.9f, 0.0f, 0.2f};
}

// Lantern paper: warm fibres and bamboo ribs every eighth.
Surface Paper(float u, float v) {
    const float fibres = Fbm(u, v, 8, 32, 3, 81u, OctaveSeedStep);
    const float rib = 1.0f - SmoothStep(0.0f, 0.03f, std::min(Fract(v * 8.0f), 1.0f - Fract(v * 8.0f)));
    const float k = 0.88f + 0.15f * fibres - 0.35f * rib;
    return {0.3f * fibres + 0.6f * rib, 0.94f * k, 0.75f * k, 0.44f * k, 0.8f, 0.0f, 0.2f};
}

// Flag cloth: four bands along v, red and white, in a fine weave.
Surface Cloth(float u, float v) {
    const float weave =
        0.5f + 0.25f * (std::sin(u * 2.0f * 3.14159265f * 96.0f) + std::sin(v * 2.0f * 3.14159265f * 96.0f));
    const bool white = static_cast<int32_t>(Fract(v) * 4.0f) % 2 == 1;
    const float k = 0.9f + 0.12f * weave;
    if (white) {
        return {weave, 0.92f * k, 0.9f * k, 0.86f * k, 0.9f, 0.0f, 0.1f};
    }
    return {weave, 0.8f * k, 0.13f * k, 0.13f * k, 0.9f, 0.0f, 0.1f};
}

// Below v = 0.5: needles; above: bark and timber in vertical streaks.
Surface Woodland(float u, float v) {
    if (v < 0.5f) {
        const float needles = Fbm(u, v, 32, 8, 3, 91u, OctaveSeedStep);
        const float clumps = Fbm(u, v, 4, 4, 3, 92u, OctaveSeedStep);
        const float k = 0.55f + 0.5f * needles + 0.3f * (clumps - 0.5f);
        return {0.6f * needles + 0.4f * clumps, 0.18f * k, 0.35f * k, 0.16f * k, 0.9f, 0.0f, 0.2f};
    }
    const float streaks = Fbm(u, v, 32, 2, 3, 93u, OctaveSeedStep);
    const float k = 0.6f + 0.6f * streaks;
    return {streaks, 0.38f * k, 0.27f * k, 0.18f * k, 0.85f, 0.0f, 0.2f};
}

using SurfaceFunction = Surface (*)(float u, float v);

// Texture group (the base colour's id) and its surface.
struct MaterialRow {
    int32_t group;
    SurfaceFunction surface;
    float bump; // height change over one repeat, for the normal map's slopes
};

constexpr MaterialRow Materials[] = {
    {1100, Grass, 3.0f},     {1200, Asphalt, 1.5f}, {1300, Rock, 6.0f},     {1400, Concrete, 2.0f},
    {1500, BikePaint, 0.3f}, {1510, Rubber, 2.0f},  {1700, Banded, 4.0f},   {3200, PaintedMetal, 1.0f},
    {3500, Paper, 1.5f},     {3700, Cloth, 0.5f},   {3800, Woodland, 3.0f},
};

const MaterialRow* FindRow(int32_t id) {
    for (const MaterialRow& row : Materials) {
        if (id == row.group || (row.group % 100 == 0 && (id == row.group + 1 || id == row.group + 2))) {
            return &row;
        }
    }
    return nullptr;
}

uint8_t Byte(float x) {
    return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
}

} // namespace

bool IsMaterialTexture(int32_t id) {
    const demo::LoadedTexture& t = demo::FindLoadedTexture(id);
    return FindRow(id) != nullptr && t.width > 1 &&
           (t.art == demo::TextureArt::BaseColour || t.art == demo::TextureArt::NormalMap ||
            t.art == demo::TextureArt::Material);
}

Bytes MakeMaterialTexture(const demo::LoadedTexture& t) {
    const MaterialRow& row = *FindRow(t.id);
    Bytes out;
    out.reserve(static_cast<size_t>(t.width) * t.height * 4);
    const float du = 1.0f / static_cast<float>(t.width);
    const float dv = 1.0f / static_cast<float>(t.height);
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * du;
            const float v = (static_cast<float>(y) + 0.5f) * dv;
            const Surface s = row.surface(u, v);
            if (t.art == demo::TextureArt::NormalMap) {
                // Central differences, wrapping, scaled to height per repeat.
                const float hx =
                    row.surface(Fract(u + du), v).height - row.surface(Fract(u - du + 1.0f), v).height;
                const float hy =
                    row.surface(u, Fract(v + dv)).height - row.surface(u, Fract(v - dv + 1.0f)).height;
                const float sx = -hx / (2.0f * du) * row.bump / static_cast<float>(t.width);
                const float sy = -hy / (2.0f * dv) * row.bump / static_cast<float>(t.height);
                const float length = std::sqrt(sx * sx + sy * sy + 1.0f);
                out.push_back(Byte(0.5f + 0.5f * sx / length));
                out.push_back(Byte(0.5f + 0.5f * sy / length));
                out.push_back(Byte(0.5f + 0.5f / length));
                out.push_back(255);
            } else if (t.art == demo::TextureArt::Material) {
                // Crevices get less direct light.
                out.push_back(Byte(s.roughness));
                out.push_back(Byte(0.7f + 0.3f * std::clamp(s.height, 0.0f, 1.0f)));
                out.push_back(Byte(s.metalness));
                out.push_back(Byte(s.specular));
            } else {
                out.push_back(Byte(s.r));
                out.push_back(Byte(s.g));
                out.push_back(Byte(s.b));
                out.push_back(255);
            }
        }
    }
    return out;
}

} // namespace assets
