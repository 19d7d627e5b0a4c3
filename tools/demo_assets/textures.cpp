// Procedural texture art: tiling noise materials, light maps, pictures,
// sprite sheets, a smoke flipbook and the screen's animation.

#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/canvas.h"
#include "tools/demo_assets/hash.h"
#include "tools/demo_assets/materials.h"
#include "tools/demo_assets/noise.h"
#include "tools/demo_assets/overlay_art.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

Rgba Unpack(uint32_t rgba) {
    // The packed colour is read with red in the top byte and alpha in the lowest.
    return {static_cast<float>((rgba >> 24) & 255) / 255.0f, static_cast<float>((rgba >> 16) & 255) / 255.0f,
            static_cast<float>((rgba >> 8) & 255) / 255.0f, static_cast<float>(rgba & 255) / 255.0f};
}

uint8_t Byte(float x) {
    // Clamps, then rounds to the nearest of 256 levels: 0.5 gives lround(127.5) = 128.
    return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
}

void Put(Bytes& out, Rgba c) {
    out.push_back(Byte(c.r));
    out.push_back(Byte(c.g));
    out.push_back(Byte(c.b));
    out.push_back(Byte(c.a));
}

Rgba Scale(Rgba c, float k) {
    // Alpha is left as it is, so only the colour dims.
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    // Unlike Scale, this blends alpha as well.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The texel at (u, v) of layer `layer` of `layers` for each kind of art.
Rgba Texel(const demo::LoadedTexture& t, float u, float v, int32_t layer, int32_t layers) {
    // The seed comes from the texture's id, so the same id always yields the same art.
    const Rgba tint = Unpack(t.colour);
    const uint32_t seed = static_cast<uint32_t>(t.id);
    switch (t.art) {
    case demo::TextureArt::Flat:
    case demo::TextureArt::Picture:    // pictures are overlay art (overlay_art.cpp)
    case demo::TextureArt::LightMap:   // light maps are baked with the world (lightmap.cpp)
    case demo::TextureArt::BaseColour: // the world's materials (materials.cpp)
    case demo::TextureArt::NormalMap:
    case demo::TextureArt::Material:
        return tint;
    case demo::TextureArt::Emission: {
        const float dx = u - 0.5f;
        const float dy = v - 0.5f;
        return Scale(tint, SmoothStep(0.25f, 0.0f, std::sqrt(dx * dx + dy * dy)));
    }
    case demo::TextureArt::Atlas: {
        // Rows of rounded marks on transparent ground, the layout of a glyph sheet.
        const float rows = 24.0f;
        const float columns = 32.0f;
        const float cy = v * rows - std::floor(v * rows) - 0.5f;
        const float cx = u * columns - std::floor(u * columns) - 0.5f;
        // Truncating u * 32 and v * 24 gives the cell's column and row. Adding the layer to the
        // seed gives each layer its own pattern.
        const uint32_t cell = Hash(static_cast<uint32_t>(u * columns), static_cast<uint32_t>(v * rows),
                                   seed + static_cast<uint32_t>(layer));
        // A cell is left empty when the low two bits of its hash are both zero.
        const float present = (cell & 3u) != 0 ? 1.0f : 0.0f;
        // Scaling |cx| by 1.4 makes the marks narrower than they are tall.
        const float mark = SmoothStep(0.36f, 0.3f, std::max(std::fabs(cx) * 1.4f, std::fabs(cy)));
        Rgba c = tint;
        c.a = mark * present;
        return c;
    }
    case demo::TextureArt::Flipbook: {
        // A puff of smoke that swells and thins out over the frames.
        const float age = static_cast<float>(layer) / static_cast<float>(layers);
        const float dx = u - 0.5f;
        const float dy = v - 0.5f - 0.1f * age;
        const float radius = 0.2f + 0.25f * age;
        const float body = SmoothStep(radius, radius * 0.3f, std::sqrt(dx * dx + dy * dy));
        const float curl = Fbm(u + age * 0.3f, v - age * 0.5f, 4, 4, 4, seed, 1u);
        Rgba c = tint;
        c.a = std::clamp(body * (0.4f + 0.9f * curl) * (1.0f - age), 0.0f, 1.0f);
        return c;
    }
    case demo::TextureArt::Video: {
        // Bars sliding over a glowing disc.
        const float time = static_cast<float>(layer) / static_cast<float>(layers);
        const float bars = 0.5f + 0.5f * std::sin((u * 8.0f + time * 24.0f) * 3.14159265f);
        const float dx = u - 0.5f - 0.25f * std::sin(time * 6.2831853f * 3.0f);
        const float dy = v - 0.5f;
        const float disc = SmoothStep(0.25f, 0.2f, std::sqrt(dx * dx + dy * dy));
        return Mix(Scale(tint, 0.2f + 0.3f * bars), {1.0f, 0.9f, 0.7f, 1.0f}, disc);
    }
    }
    // Reached only for values outside the enum's listed cases.
    return tint;
}

} // namespace

Bytes MakeTexture(const demo::LoadedTexture& t) {
    // Overlay and material textures are checked first and made elsewhere; everything else is
    // generated here texel by texel.
    if (IsOverlayTexture(t.id)) {
        return MakeOverlayTexture(t);
    }
    if (IsMaterialTexture(t.id)) {
        return MakeMaterialTexture(t);
    }
    Bytes out;
    out.reserve(static_cast<size_t>(demo::ImageBytes(t)));
    // A depth of zero is treated as one layer. Layers, then rows, then columns are written in that
    // order, one after another.
    const int32_t layers = t.depth > 0 ? t.depth : 1;
    for (int32_t layer = 0; layer < layers; ++layer) {
        for (int32_t y = 0; y < t.height; ++y) {
            for (int32_t x = 0; x < t.width; ++x) {
                // Samples at texel centres: a width of 4 gives u = 0.125, 0.375, 0.625 and 0.875.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height);
                const Rgba c = Texel(t, u, v, layer, layers);
                if (t.texels == demo::TexelKind::Rgb565) {
                    // RGB565 drops alpha and puts red in the top 5 bits. The value is stored low
                    // byte first, so pure red, 0xF800, is written as 0x00 then 0xF8.
                    const uint32_t r =
                        static_cast<uint32_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 31.0f));
                    const uint32_t g =
                        static_cast<uint32_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 63.0f));
                    const uint32_t b =
                        static_cast<uint32_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 31.0f));
                    const uint32_t packed = (r << 11) | (g << 5) | b;
                    out.push_back(static_cast<uint8_t>(packed & 255));
                    out.push_back(static_cast<uint8_t>(packed >> 8));
                } else {
                    // Every other texel kind is written as four bytes, in the order r, g, b, a.
                    Put(out, c);
                }
            }
        }
    }
    return out;
}

} // namespace assets
