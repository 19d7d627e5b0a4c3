#pragma once
// Sizes of the demo's loaded textures, shared by the render-target table and
// the asset generator that makes their images. Ours are a fraction of the
// sizes the content was laid out for (2048 x 2048 material maps become
// 256 x 256, and so on, each keeping its aspect), so that the whole show
// packs and loads in seconds; the 1 x 1 maps and the small array keep
// their sizes. content/demo/README.md lists what each one holds.

#include <cstdint>

namespace demo {

// How a loaded texture's texels are stored.
enum class TexelKind : uint8_t {
    Rgba8,  // four bytes, sRGB-encoded colour or linear data
    Rgb565, // two bytes: 5 bits red, 6 green, 5 blue
};

// What the asset generator draws into a texture.
enum class TextureArt : uint8_t {
    Flat,       // one colour (the 1 x 1 maps)
    BaseColour, // a tiling material colour
    NormalMap,  // a tiling tangent-space normal map
    Material,   // roughness, light factor, metalness, specular blend
    LightMap,   // baked light over the second texture coordinates
    Emission,   // emitted colour
    Picture,    // a full-screen picture
    Atlas,      // text and shapes on transparent ground
    Flipbook,   // frames of drifting smoke, one per layer
    Video,      // frames of the screen's animation, one per layer
};

struct LoadedTexture {
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t depth; // layers or volume depth; 0 for a 2D texture
    TexelKind texels;
    TextureArt art;
    uint32_t colour; // 0xRRGGBBAA: the flat colour, or the tint of the art
};

inline constexpr int32_t MaterialSize = 256; // the maps laid out at 2048 x 2048
inline constexpr int32_t SmallMapSize = 128; // the maps laid out at 1024 x 1024

inline constexpr LoadedTexture LoadedTextures[] = {
    // The near terrain: grass, its normals, its material, its light map.
    {1100, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0x5a7a3cff},
    {1101, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::NormalMap, 0x8080ffff},
    {1102, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::Material, 0xd8ff0010},
    {1103, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1104, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // The road: asphalt with its markings.
    {1200, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0x3c3c40ff},
    {1201, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::NormalMap, 0x8080ffff},
    {1202, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::Material, 0xb0ff0020},
    {1203, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1204, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // The rock faces of the valley.
    {1300, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0x7a7268ff},
    {1301, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::NormalMap, 0x8080ffff},
    {1302, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::Material, 0xe0ff0010},
    {1303, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1304, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // Kerbs and guard rails.
    {1400, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xa8a8a0ff},
    {1401, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x8080ffff},
    {1402, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x60ff80c0},
    {1403, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1404, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // The motorbike: paint, normals, material, lamp glow.
    {1500, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xb01818ff},
    {1501, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::NormalMap, 0x8080ffff},
    {1502, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::Material, 0x40ffc0ff},
    {1503, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1504, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::Emission, 0xffe0a0ff},
    {1510, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0x202020ff},
    // The houses of the rest stop.
    {1700, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xc8b8a0ff},
    {1701, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x8080ffff},
    {1702, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0xd0ff0010},
    {1703, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {1704, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // Light maps of the other light-mapped meshes.
    {1754, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {1804, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {1904, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2004, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2104, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2204, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2304, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2404, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2504, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2604, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2704, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2804, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {2904, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {3004, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {3104, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // The fuel canopy: metal sheets.
    {3200, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xd0d4d8ff},
    {3201, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x8080ffff},
    {3202, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x50ffe0ff},
    {3203, 1, 1, 0, TexelKind::Rgba8, TextureArt::Flat, 0x000000ff},
    {3204, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {3304, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    {3404, MaterialSize, MaterialSize, 0, TexelKind::Rgba8, TextureArt::LightMap, 0xfff0d8ff},
    // The lanterns' paper.
    {3500, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xf0c070ff},
    // Sparks and dust: four small sprites in an array, kept at full size.
    {3600, 178, 92, 4, TexelKind::Rgba8, TextureArt::Atlas, 0xffd090ff},
    // Flags and the windsock; trees.
    {3700, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0xd02828ff},
    {3800, SmallMapSize, SmallMapSize, 0, TexelKind::Rgba8, TextureArt::BaseColour, 0x2f5a2aff},
    // Chimney smoke, 73 frames.
    {3850, 95, 83, 73, TexelKind::Rgba8, TextureArt::Flipbook, 0xc8c8d0ff},
    {3999, 480, 270, 0, TexelKind::Rgba8, TextureArt::Picture, 0x203048ff},
    // Title and credit glyphs, three pages.
    {5000, 1024, 1024, 3, TexelKind::Rgba8, TextureArt::Atlas, 0xffffffff},
    // Full-screen images of the still section.
    {5001, 480, 270, 24, TexelKind::Rgba8, TextureArt::Picture, 0x402818ff},
    {5100, 1024, 576, 0, TexelKind::Rgba8, TextureArt::Picture, 0x182840ff},
    {5101, 609, 1266, 0, TexelKind::Rgba8, TextureArt::Atlas, 0xffffffff},
    {5102, 480, 270, 6, TexelKind::Rgba8, TextureArt::Picture, 0x301830ff},
    {5103, 480, 270, 0, TexelKind::Rgba8, TextureArt::Picture, 0x283818ff},
    {5104, 578, 325, 0, TexelKind::Rgba8, TextureArt::Picture, 0x382018ff},
    {5105, 578, 325, 0, TexelKind::Rgba8, TextureArt::Picture, 0x183838ff},
    {5106, 480, 270, 0, TexelKind::Rgba8, TextureArt::Picture, 0x302838ff},
    // Scrolling credits, two layers; the image under them.
    {5200, 512, 1536, 2, TexelKind::Rgba8, TextureArt::Atlas, 0xffffffff},
    {5201, 480, 270, 0, TexelKind::Rgba8, TextureArt::Picture, 0x101828ff},
    // The screen's animation, 244 frames.
    {6000, 160, 120, 244, TexelKind::Rgb565, TextureArt::Video, 0x40a0ffff},
};

inline constexpr int32_t LoadedTextureCount =
    static_cast<int32_t>(sizeof LoadedTextures / sizeof LoadedTextures[0]);
static_assert(LoadedTextureCount == 71, "one row per loaded texture");

constexpr int64_t TexelBytes(TexelKind kind) {
    return kind == TexelKind::Rgb565 ? 2 : 4;
}

// Bytes of a texture's level-0 image, all layers.
constexpr int64_t ImageBytes(const LoadedTexture& t) {
    return static_cast<int64_t>(t.width) * t.height * (t.depth > 0 ? t.depth : 1) * TexelBytes(t.texels);
}

// The row of texture `id`; the table is in id order.
constexpr const LoadedTexture& FindLoadedTexture(int32_t id) {
    for (const LoadedTexture& t : LoadedTextures) {
        if (t.id == id) {
            return t;
        }
    }
    throw "no loaded texture with this id";
}

} // namespace demo
