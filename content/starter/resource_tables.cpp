// Render targets and storage buffers of the starter show.

#include "content/starter/tables.h"
#include "core/gl_api.h"
#include "intro_starter_content_streams.h"

namespace starter {
namespace {

struct Format {
    uint32_t image;
    uint32_t internal;
    uint32_t pixels;
    uint32_t type;
};

constexpr Format HalfFloatRgba = {GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
constexpr Format FloatRed = {GL_R32F, GL_R32F, GL_RED, GL_FLOAT};
constexpr Format ByteRgba = {GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};

// A target whose colour textures have the given formats; sizes 0 follow the
// render size. None of the starter targets has an initial image.
template <size_t N>
constexpr RenderTargetDesc Target(int32_t id, int32_t size, int32_t sizeDivisor, uint32_t flags,
                                  uint32_t wrap, uint32_t minFilter, const Format (&formats)[N]) {
    RenderTargetDesc t{};
    t.id = id;
    t.width = size;
    t.height = size;
    t.sizeDivisor = sizeDivisor;
    t.flags = flags;
    t.textureCount = static_cast<int32_t>(N);
    for (size_t k = 0; k < N; ++k) {
        t.imageFormats[k] = formats[k].image;
        t.internalFormats[k] = formats[k].internal;
        t.pixelFormats[k] = formats[k].pixels;
        t.pixelTypes[k] = formats[k].type;
    }
    t.wrapS = wrap;
    t.wrapT = wrap;
    t.wrapR = GL_CLAMP_TO_EDGE;
    t.minFilter = minFilter;
    t.magFilter = GL_LINEAR;
    return t;
}

constexpr Format Hdr[] = {HalfFloatRgba};
constexpr Format Distance[] = {FloatRed};
// Height in full precision, so that the lit slopes show no steps; the other
// fields need no more than bytes.
constexpr Format NoiseFields[] = {FloatRed, ByteRgba};

constexpr StorageBufferDesc Buffer(int32_t id, int32_t size) {
    return StorageBufferDesc{id, size, 0, 0, nullptr, nullptr, nullptr, 0, 0};
}

// A buffer filled from a packed stream of exactly its size.
constexpr StorageBufferDesc Buffer(int32_t id, int32_t size, const uint8_t* stream,
                                   const uint32_t* packedSize) {
    return StorageBufferDesc{id, size, size, 0, nullptr, stream, packedSize, 0, 0};
}

} // namespace

RenderTargetDesc RenderTargetTable[RenderTargetCount] = {
    // Noise fields, 256 x 256, tiled across the landscape: the height, and
    // lights, fog and colour variation.
    Target(2, 256, 0, RenderTargetFlags::Mipmapped, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, NoiseFields),
    // The scene at half the render size, its depth kept as a texture.
    Target(3, 0, 2, RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, GL_CLAMP_TO_EDGE,
           GL_LINEAR, Hdr),
    // Bright parts of the scene at a quarter size, with a generated mip chain.
    Target(4, 0, 4, RenderTargetFlags::Mipmapped, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, Hdr),
    // Glow pyramid: every level has its own framebuffer; coarse levels first.
    Target(5, 0, 4,
           RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel | RenderTargetFlags::ReverseLevels,
           GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR, Hdr),
    // Distances from the coarse march, an eighth of the render size.
    Target(6, 0, 8, 0, GL_CLAMP_TO_EDGE, GL_NEAREST, Distance),
};

StorageBufferDesc StorageBufferTable[StorageBufferCount] = {
    Buffer(1, 1088), // the camera block "ssbo1"
    Buffer(30, GliderVertexBytes, GliderVertexStream, &GliderVertexStreamPackedSize),
    Buffer(31, GliderFrameTableBytes, GliderFrameStream, &GliderFrameStreamPackedSize),
    Buffer(40, EmberCount * 32), // position and size, colour
};

} // namespace starter
