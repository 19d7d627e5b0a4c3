// The demo's render targets, in table order. Render-relative targets follow
// the render size (divided by their divisor); fixed ones keep their sizes;
// loaded textures take their sizes and images from the asset generator.

#include "content/demo/loaded_textures.h"
#include "content/demo/tables.h"
#include "core/gl_api.h"
#include "intro_demo_content_streams.h"

namespace demo {
namespace {

struct Format {
    uint32_t image;
    uint32_t internal;
    uint32_t pixels;
    uint32_t type;
};

constexpr Format Rgba8 = {GL_RGBA8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
constexpr Format HalfRgba = {GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
constexpr Format FloatRgba = {GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT};
constexpr Format FloatRed = {GL_R32F, GL_R32F, GL_RED, GL_FLOAT};
constexpr Format Red8 = {GL_R8, GL_R8, GL_RED, GL_UNSIGNED_BYTE};
constexpr Format SmallFloat = {GL_R11F_G11F_B10F, GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT};
constexpr Format Rgb565 = {GL_RGB565, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};

struct Sampling {
    uint32_t minFilter;
    uint32_t magFilter;
    uint32_t wrap;
};

constexpr Sampling Linear = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE};
constexpr Sampling Nearest = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE};
// Level-by-level targets are read one explicit level at a time.
constexpr Sampling LevelLinear = {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE};
constexpr Sampling MipLinear = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE};
// Fields that tile across the world.
constexpr Sampling TiledMipLinear = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT};

constexpr uint32_t LevelByLevel = RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel;
constexpr uint32_t DepthAsTexture = RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture;

template <size_t N>
constexpr RenderTargetDesc Target(int32_t id, int32_t width, int32_t height, int32_t depth,
                                  int32_t sizeDivisor, uint32_t flags, Sampling sampling,
                                  const Format (&formats)[N]) {
    static_assert(N >= 1 && N <= MaxColorTextures);
    RenderTargetDesc t{};
    t.id = id;
    t.width = width;
    t.height = height;
    t.depth = depth;
    t.sizeDivisor = sizeDivisor;
    t.flags = flags;
    t.textureCount = static_cast<int32_t>(N);
    for (size_t k = 0; k < N; ++k) {
        t.imageFormats[k] = formats[k].image;
        t.internalFormats[k] = formats[k].internal;
        t.pixelFormats[k] = formats[k].pixels;
        t.pixelTypes[k] = formats[k].type;
    }
    t.wrapS = sampling.wrap;
    t.wrapT = sampling.wrap;
    t.wrapR = sampling.wrap;
    t.minFilter = sampling.minFilter;
    t.magFilter = sampling.magFilter;
    return t;
}

// A target of the render size divided by `sizeDivisor`.
template <size_t N>
constexpr RenderTargetDesc Relative(int32_t id, int32_t sizeDivisor, uint32_t flags, Sampling sampling,
                                    const Format (&formats)[N]) {
    return Target(id, 0, 0, 0, sizeDivisor, flags, sampling, formats);
}

// A target of a fixed size; `depth` >= 1 makes it a volume.
template <size_t N>
constexpr RenderTargetDesc Fixed(int32_t id, int32_t width, int32_t height, int32_t depth, uint32_t flags,
                                 Sampling sampling, const Format (&formats)[N]) {
    return Target(id, width, height, depth, 1, flags, sampling, formats);
}

// How a loaded texture is laid out and sampled.
struct LoadedLayout {
    uint32_t flags;
    Sampling sampling;
};

constexpr LoadedLayout Material = {RenderTargetFlags::Mipmapped,
                                   {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT}};
constexpr LoadedLayout MirroredMipmapped = {RenderTargetFlags::Mipmapped | RenderTargetFlags::MirroredLayered,
                                            MipLinear};
constexpr LoadedLayout ClampedMipmapped = {RenderTargetFlags::Mipmapped, MipLinear};
constexpr LoadedLayout Picture = {0, Linear};
constexpr LoadedLayout Layers = {RenderTargetFlags::LayerArray, Linear};
constexpr LoadedLayout NearestLayers = {RenderTargetFlags::LayerArray, Nearest};
constexpr LoadedLayout MipmappedLayers = {RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped,
                                          MipLinear};
constexpr LoadedLayout Volume = {0, Linear};
constexpr LoadedLayout MipmappedVolume = {RenderTargetFlags::Mipmapped, MipLinear};

constexpr RenderTargetDesc Loaded(const LoadedTexture& texture, LoadedLayout layout, const uint8_t* stream,
                                  const uint32_t* packedSize) {
    const Format format = texture.texels == TexelKind::Rgb565 ? Rgb565 : Rgba8;
    const Format formats[] = {format};
    RenderTargetDesc t = Target(texture.id, texture.width, texture.height, texture.depth, 1, layout.flags,
                                layout.sampling, formats);
    t.bitsPerPixel = static_cast<int32_t>(TexelBytes(texture.texels) * 8);
    t.imageBytes = static_cast<int32_t>(ImageBytes(texture));
    t.imageSize = t.imageBytes;
    t.imageStream = stream;
    t.packedSizeRef = packedSize;
    return t;
}

} // namespace

RenderTargetDesc RenderTargetTable[RenderTargetCount] = {
    // this frame's final picture
    Relative(2, 1, 0, Linear, {Rgba8}),
    // the tone-mapped picture
    Relative(3, 1, 0, Linear, {HalfRgba}),
    // the anti-aliased picture
    Relative(4, 1, 0, Linear, {HalfRgba}),
    // the previous frame's final picture
    Relative(5, 1, 0, Linear, {HalfRgba}),
    // glow pyramid going down, levels upwards
    Relative(6, 1, LevelByLevel, LevelLinear, {HalfRgba}),
    // glow pyramid coming up, levels downwards; level 0 is the glow
    Relative(7, 1, LevelByLevel | RenderTargetFlags::ReverseLevels, LevelLinear, {HalfRgba}),
    // a spare pyramid
    Relative(8, 1, LevelByLevel, LevelLinear, {HalfRgba}),
    // a spare pyramid, levels downwards
    Relative(9, 1, LevelByLevel | RenderTargetFlags::ReverseLevels, LevelLinear, {HalfRgba}),
    // first hexagonal glare pass
    Relative(10, 4, 0, Linear, {HalfRgba, HalfRgba}),
    // the hexagonal glare
    Relative(11, 4, 0, Linear, {HalfRgba}),
    // the lit scene and its depth
    Relative(20, 1, DepthAsTexture, Linear, {HalfRgba}),
    // fog: in-scattering, transmittance
    Relative(21, 2, 0, Linear, {HalfRgba, Rgba8}),
    // fog after the horizontal blur
    Relative(22, 2, 0, Linear, {HalfRgba, Rgba8}),
    // the G-buffer
    Relative(23, 1, DepthAsTexture, Nearest, {HalfRgba, HalfRgba, Rgba8, Rgba8}),
    // the G-buffer at half size
    Relative(24, 2, DepthAsTexture, Nearest, {HalfRgba, HalfRgba, Rgba8, Rgba8}),
    // bright parts of the scene, counted for the lens
    Relative(25, 1, 0, Linear, {HalfRgba}),
    // the lit scene with the fog
    Relative(26, 1, 0, Linear, {HalfRgba}),
    // the sky behind everything
    Relative(27, 1, 0, Linear, {HalfRgba}),
    // a small probe
    Fixed(40, 128, 128, 0, 0, Linear, {HalfRgba}),
    // a spare view with a depth buffer
    Fixed(41, 256, 256, 0, RenderTargetFlags::HasDepth, Linear, {Rgba8}),
    // a spare pyramid
    Fixed(42, 256, 256, 0, LevelByLevel | RenderTargetFlags::MirroredLayered, LevelLinear, {HalfRgba}),
    // the fade layer
    Relative(43, 1, 0, Linear, {HalfRgba}),
    // fields drawn once and every frame
    Fixed(50, 2048, 2048, 0, RenderTargetFlags::Mipmapped | RenderTargetFlags::HasDepth, TiledMipLinear,
          {FloatRgba}),
    // reflections
    Fixed(51, 2048, 2048, 0, RenderTargetFlags::Mipmapped, MipLinear, {FloatRgba}),
    // blurred reflections
    Fixed(52, 2048, 2048, 0, RenderTargetFlags::Mipmapped, MipLinear, {FloatRgba}),
    // ambient light at half size
    Relative(60, 2, 0, Linear, {HalfRgba}),
    // how far the valley's rays get, marched coarsely
    Relative(61, 2, 0, Nearest, {FloatRed}),
    // surface detail
    Relative(62, 1, 0, Linear, {HalfRgba}),
    // linear view distance; filtered: the focus is read between the centre texels
    Relative(70, 1, 0, Linear, {FloatRed}),
    // linear view distance at half size
    Relative(71, 2, 0, Nearest, {FloatRed}),
    // a layered volume
    Fixed(90, 1024, 1024, 6, RenderTargetFlags::MirroredLayered, Linear, {FloatRed}),
    // scene colour and circle of confusion
    Relative(200, 1, 0, Linear, {HalfRgba}),
    // first bokeh blur: vertical, diagonal
    Relative(201, 1, 0, Linear, {HalfRgba, HalfRgba}),
    // the hexagonal bokeh
    Relative(202, 1, 0, Linear, {HalfRgba}),
    // the depth-of-field result
    Relative(203, 1, 0, Linear, {HalfRgba}),
    // a spare field
    Fixed(400, 512, 512, 0, RenderTargetFlags::MirroredLayered, Linear, {FloatRed}),
    // a spare field
    Fixed(405, 512, 512, 0, RenderTargetFlags::MirroredLayered, Linear, {FloatRgba}),
    // the lens colour ramp
    Fixed(500, 256, 1, 0, 0, Linear, {HalfRgba}),
    // the two lens textures
    Fixed(501, 2048, 2048, 0, 0, Linear, {SmallFloat, SmallFloat}),
    // the cloud cover, repeating across the valley
    Fixed(502, 2048, 2048, 0, RenderTargetFlags::Mipmapped, TiledMipLinear, {Red8}),
    // the overlay blended over the lit scene
    Relative(503, 1, 0, Linear, {Rgba8}),
    // a gradient table
    Fixed(504, 1, 8192, 0, 0, Linear, {FloatRed}),
    // detail textures
    Fixed(505, 2048, 2048, 0, RenderTargetFlags::Mipmapped, MipLinear, {Rgba8, Rgba8, Rgba8}),
    // a spare pair of values
    Fixed(900, 1, 1, 0, 0, Nearest, {FloatRgba, FloatRgba}),
    Loaded(FindLoadedTexture(1100), Material, Texture1100, &Texture1100PackedSize),
    Loaded(FindLoadedTexture(1101), Material, Texture1101, &Texture1101PackedSize),
    Loaded(FindLoadedTexture(1102), Material, Texture1102, &Texture1102PackedSize),
    Loaded(FindLoadedTexture(1103), Material, Texture1103, &Texture1103PackedSize),
    Loaded(FindLoadedTexture(1104), Material, Texture1104, &Texture1104PackedSize),
    Loaded(FindLoadedTexture(1200), Material, Texture1200, &Texture1200PackedSize),
    Loaded(FindLoadedTexture(1201), Material, Texture1201, &Texture1201PackedSize),
    Loaded(FindLoadedTexture(1202), Material, Texture1202, &Texture1202PackedSize),
    Loaded(FindLoadedTexture(1203), Material, Texture1203, &Texture1203PackedSize),
    Loaded(FindLoadedTexture(1204), Material, Texture1204, &Texture1204PackedSize),
    Loaded(FindLoadedTexture(1300), Material, Texture1300, &Texture1300PackedSize),
    Loaded(FindLoadedTexture(1301), Material, Texture1301, &Texture1301PackedSize),
    Loaded(FindLoadedTexture(1302), Material, Texture1302, &Texture1302PackedSize),
    Loaded(FindLoadedTexture(1303), Material, Texture1303, &Texture1303PackedSize),
    Loaded(FindLoadedTexture(1304), Material, Texture1304, &Texture1304PackedSize),
    Loaded(FindLoadedTexture(1400), Material, Texture1400, &Texture1400PackedSize),
    Loaded(FindLoadedTexture(1401), Material, Texture1401, &Texture1401PackedSize),
    Loaded(FindLoadedTexture(1402), Material, Texture1402, &Texture1402PackedSize),
    Loaded(FindLoadedTexture(1403), Material, Texture1403, &Texture1403PackedSize),
    Loaded(FindLoadedTexture(1404), Material, Texture1404, &Texture1404PackedSize),
    Loaded(FindLoadedTexture(1500), Material, Texture1500, &Texture1500PackedSize),
    Loaded(FindLoadedTexture(1501), Material, Texture1501, &Texture1501PackedSize),
    Loaded(FindLoadedTexture(1502), Material, Texture1502, &Texture1502PackedSize),
    Loaded(FindLoadedTexture(1503), Material, Texture1503, &Texture1503PackedSize),
    Loaded(FindLoadedTexture(1504), Material, Texture1504, &Texture1504PackedSize),
    Loaded(FindLoadedTexture(1510), MirroredMipmapped, Texture1510, &Texture1510PackedSize),
    Loaded(FindLoadedTexture(1700), Material, Texture1700, &Texture1700PackedSize),
    Loaded(FindLoadedTexture(1701), Material, Texture1701, &Texture1701PackedSize),
    Loaded(FindLoadedTexture(1702), Material, Texture1702, &Texture1702PackedSize),
    Loaded(FindLoadedTexture(1703), Material, Texture1703, &Texture1703PackedSize),
    Loaded(FindLoadedTexture(1704), Material, Texture1704, &Texture1704PackedSize),
    Loaded(FindLoadedTexture(1754), Material, Texture1754, &Texture1754PackedSize),
    Loaded(FindLoadedTexture(1804), Material, Texture1804, &Texture1804PackedSize),
    Loaded(FindLoadedTexture(1904), Material, Texture1904, &Texture1904PackedSize),
    Loaded(FindLoadedTexture(2004), Material, Texture2004, &Texture2004PackedSize),
    Loaded(FindLoadedTexture(2104), Material, Texture2104, &Texture2104PackedSize),
    Loaded(FindLoadedTexture(2204), Material, Texture2204, &Texture2204PackedSize),
    Loaded(FindLoadedTexture(2304), Material, Texture2304, &Texture2304PackedSize),
    Loaded(FindLoadedTexture(2404), Material, Texture2404, &Texture2404PackedSize),
    Loaded(FindLoadedTexture(2504), Material, Texture2504, &Texture2504PackedSize),
    Loaded(FindLoadedTexture(2604), Material, Texture2604, &Texture2604PackedSize),
    Loaded(FindLoadedTexture(2704), Material, Texture2704, &Texture2704PackedSize),
    Loaded(FindLoadedTexture(2804), Material, Texture2804, &Texture2804PackedSize),
    Loaded(FindLoadedTexture(2904), Material, Texture2904, &Texture2904PackedSize),
    Loaded(FindLoadedTexture(3004), Material, Texture3004, &Texture3004PackedSize),
    Loaded(FindLoadedTexture(3104), Material, Texture3104, &Texture3104PackedSize),
    Loaded(FindLoadedTexture(3200), Material, Texture3200, &Texture3200PackedSize),
    Loaded(FindLoadedTexture(3201), Material, Texture3201, &Texture3201PackedSize),
    Loaded(FindLoadedTexture(3202), Material, Texture3202, &Texture3202PackedSize),
    Loaded(FindLoadedTexture(3203), Material, Texture3203, &Texture3203PackedSize),
    Loaded(FindLoadedTexture(3204), Material, Texture3204, &Texture3204PackedSize),
    Loaded(FindLoadedTexture(3304), Material, Texture3304, &Texture3304PackedSize),
    Loaded(FindLoadedTexture(3404), Material, Texture3404, &Texture3404PackedSize),
    Loaded(FindLoadedTexture(3500), Material, Texture3500, &Texture3500PackedSize),
    Loaded(FindLoadedTexture(3600), Layers, Texture3600, &Texture3600PackedSize),
    Loaded(FindLoadedTexture(3700), ClampedMipmapped, Texture3700, &Texture3700PackedSize),
    Loaded(FindLoadedTexture(3800), ClampedMipmapped, Texture3800, &Texture3800PackedSize),
    Loaded(FindLoadedTexture(3850), Volume, Texture3850, &Texture3850PackedSize),
    Loaded(FindLoadedTexture(3999), Picture, Texture3999, &Texture3999PackedSize),
    Loaded(FindLoadedTexture(5000), MipmappedLayers, Texture5000, &Texture5000PackedSize),
    Loaded(FindLoadedTexture(5001), NearestLayers, Texture5001, &Texture5001PackedSize),
    Loaded(FindLoadedTexture(5100), Picture, Texture5100, &Texture5100PackedSize),
    Loaded(FindLoadedTexture(5101), Picture, Texture5101, &Texture5101PackedSize),
    Loaded(FindLoadedTexture(5102), Layers, Texture5102, &Texture5102PackedSize),
    Loaded(FindLoadedTexture(5103), Picture, Texture5103, &Texture5103PackedSize),
    Loaded(FindLoadedTexture(5104), Picture, Texture5104, &Texture5104PackedSize),
    Loaded(FindLoadedTexture(5105), Picture, Texture5105, &Texture5105PackedSize),
    Loaded(FindLoadedTexture(5106), Picture, Texture5106, &Texture5106PackedSize),
    Loaded(FindLoadedTexture(5200), MipmappedLayers, Texture5200, &Texture5200PackedSize),
    Loaded(FindLoadedTexture(5201), Picture, Texture5201, &Texture5201PackedSize),
    Loaded(FindLoadedTexture(6000), MipmappedVolume, Texture6000, &Texture6000PackedSize),
    // a spare picture
    Relative(8000, 1, 0, Linear, {Rgba8}),
};

} // namespace demo
