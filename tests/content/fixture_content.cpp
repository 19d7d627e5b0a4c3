/*
 * Builds the fixture tables of render targets and storage buffers from compact specs. Each
 * TargetSpec lists only what differs from its defaults. Record expands a spec into a zeroed
 * RenderTargetDesc, deriving textureCount and the image byte count. ResetFixtureContent rewrites
 * both tables from these specs and points the global Content at them. Rewriting drops any GL names
 * a previous build stored, so a test can reset and build again.
 */
#include "tests/content/fixture_content.h"

#include "core/content_tables.h"
#include "core/gl_api.h"
#include "intro_fixture_content_streams.h"

#include <algorithm>
#include <initializer_list>

namespace {

// One colour texture's four format values, copied in order into the record's imageFormats,
// internalFormats, pixelFormats and pixelTypes.
struct Format {
    uint32_t image;
    uint32_t internal;
    uint32_t pixel;
    uint32_t type;
};

constexpr Format Rgba8{GL_RGBA8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
constexpr Format Rgba16F{GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
constexpr Format Rgba32F{GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT};
constexpr Format R32F{GL_R32F, GL_R32F, GL_RED, GL_FLOAT};
constexpr Format R8{GL_R8, GL_RED, GL_RED, GL_UNSIGNED_BYTE};
constexpr Format Rg32F{GL_RG32F, GL_RG32F, GL_RG, GL_FLOAT};
constexpr Format R11G11B10F{GL_R11F_G11F_B10F, GL_R11F_G11F_B10F, GL_RGB, GL_FLOAT};
constexpr Format Rgb565{GL_R16UI, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};

// By default a target is render-relative (width and height 0), with one Rgba8 texture,
// clamp-to-edge wraps, linear filters and no image.
struct TargetSpec {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t sizeDivisor = 0;
    uint32_t flags = 0;
    // One format per colour texture; the list length becomes textureCount.
    std::initializer_list<Format> formats = {Rgba8};
    uint32_t wrapS = GL_CLAMP_TO_EDGE;
    uint32_t wrapT = GL_CLAMP_TO_EDGE;
    uint32_t wrapR = GL_CLAMP_TO_EDGE;
    uint32_t minFilter = GL_LINEAR;
    uint32_t magFilter = GL_LINEAR;
    const uint8_t* stream = nullptr;
    const uint32_t* packedSize = nullptr;
    int32_t imageSize = 0;
    // Bits per pixel set both imageBytes and the build's unpack alignment.
    int32_t bitsPerPixel = 32;
};

RenderTargetDesc Record(int32_t id, const TargetSpec& s) {
    // Every field the spec does not set stays zero, including all GL names.
    RenderTargetDesc r{};
    r.id = id;
    r.width = s.width;
    r.height = s.height;
    r.depth = s.depth;
    r.sizeDivisor = s.sizeDivisor;
    r.maxLevel = 77; // the build recomputes it
    r.flags = s.flags;
    r.textureCount = static_cast<int32_t>(s.formats.size());
    // Render-relative targets get imageBytes 0 because their size is known only at build time;
    // width 256 with height 0 counts as relative.
    const bool fixed = s.width != 0 && s.height != 0;
    // For the cube-map array, 4 x 4 x 2 at 32 bits gives 128 bytes. For the cube map, 4 x 4 x 1
    // gives 64 bytes per face, a sixth of its 384-byte image.
    r.imageBytes =
        fixed ? static_cast<int32_t>(FixtureImageBytes(s.width, s.height, s.depth, s.bitsPerPixel)) : 0;
    int32_t k = 0;
    // Every spec in TargetSpecs lists at most four formats, within the eight slots.
    for (const Format& f : s.formats) {
        r.imageFormats[k] = f.image;
        r.internalFormats[k] = f.internal;
        r.pixelFormats[k] = f.pixel;
        r.pixelTypes[k] = f.type;
        ++k;
    }
    r.bitsPerPixel = s.bitsPerPixel;
    r.wrapS = s.wrapS;
    r.wrapT = s.wrapT;
    r.wrapR = s.wrapR;
    r.minFilter = s.minFilter;
    r.magFilter = s.magFilter;
    r.imageStream = s.stream;
    r.packedSizeRef = s.packedSize;
    r.imageSize = s.imageSize;
    return r;
}

using namespace Fixture;

// In the order of Fixture::Target.
const TargetSpec TargetSpecs[TargetCount] = {
    {.formats = {Rgba16F}},
    {.sizeDivisor = 2,
     .flags = RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture,
     .formats = {Rgba16F, R32F}},
    {.sizeDivisor = 4, .flags = RenderTargetFlags::HasDepth, .formats = {R11G11B10F}},
    {.sizeDivisor = -3,
     .flags = RenderTargetFlags::Mipmapped | RenderTargetFlags::HasDepth,
     .minFilter = GL_LINEAR_MIPMAP_LINEAR},
    {.width = 256, .sizeDivisor = 2, .flags = RenderTargetFlags::Mipmapped, .formats = {Rg32F}},
    {.flags =
         RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel | RenderTargetFlags::ReverseLevels,
     .formats = {Rgba32F}},
    {.width = 256,
     .height = 256,
     .flags = RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel,
     .minFilter = GL_LINEAR_MIPMAP_NEAREST},
    {.width = 64,
     .height = 32,
     .flags =
         RenderTargetFlags::MirroredLayered | RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel},
    {.width = 64,
     .height = 64,
     .depth = 3,
     .flags = RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel},
    {.width = 32,
     .height = 32,
     .flags = RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel | RenderTargetFlags::HasDepth |
              RenderTargetFlags::DepthTexture,
     .formats = {Rgba8, R8}},
    {.width = 4,
     .height = 4,
     .flags = RenderTargetFlags::MirroredLayered,
     .minFilter = GL_NEAREST,
     .magFilter = GL_NEAREST,
     .stream = FixtureMirrorStream,
     .packedSize = &FixtureMirrorStreamPackedSize,
     .imageSize = 64},
    {.width = 8,
     .height = 8,
     .flags = RenderTargetFlags::MirroredLayered | RenderTargetFlags::Mipmapped,
     .minFilter = GL_NEAREST_MIPMAP_LINEAR,
     .stream = FixtureMipStream,
     .packedSize = &FixtureMipStreamPackedSize,
     .imageSize = 256},
    {.width = 1,
     .height = 1,
     .wrapS = GL_REPEAT,
     .wrapT = GL_REPEAT,
     .minFilter = GL_LINEAR_MIPMAP_LINEAR,
     .stream = FixturePixelStream,
     .packedSize = &FixturePixelStreamPackedSize,
     .imageSize = 4},
    {.width = 8,
     .height = 8,
     .flags = RenderTargetFlags::Mipmapped,
     .wrapS = GL_CLAMP_TO_BORDER,
     .minFilter = GL_LINEAR_MIPMAP_LINEAR,
     .stream = FixtureMipStream,
     .packedSize = &FixtureMipStreamPackedSize,
     .imageSize = 256},
    {.width = 5,
     .height = 4,
     .depth = 3,
     .formats = {Rgb565},
     .stream = FixtureVolumeStream,
     .packedSize = &FixtureVolumeStreamPackedSize,
     .imageSize = 120,
     .bitsPerPixel = 16},
    {.width = 4,
     .height = 4,
     .depth = 2,
     .flags = RenderTargetFlags::LayerArray,
     .wrapR = GL_REPEAT,
     .stream = FixtureArrayStream,
     .packedSize = &FixtureArrayStreamPackedSize,
     .imageSize = 128},
    {.width = 4,
     .height = 4,
     .depth = 2,
     .flags = RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped,
     .minFilter = GL_LINEAR_MIPMAP_LINEAR,
     .stream = FixtureArrayStream,
     .packedSize = &FixtureArrayStreamPackedSize,
     .imageSize = 128},
    {.width = 8,
     .height = 8,
     .formats = {Rgba8, Rgba16F, Rgba32F, R8},
     .stream = FixtureMultiStream,
     .packedSize = &FixtureMultiStreamPackedSize,
     .imageSize = 256},
    {.width = 4,
     .height = 4,
     .flags = RenderTargetFlags::CubeMap,
     .wrapR = GL_CLAMP_TO_BORDER,
     .stream = FixtureCubeStream,
     .packedSize = &FixtureCubeStreamPackedSize,
     .imageSize = 384},
    {.width = 4, .height = 4, .flags = RenderTargetFlags::CubeMap | RenderTargetFlags::MirroredLayered},
    {.width = 4,
     .height = 4,
     .flags = RenderTargetFlags::CubeMap | RenderTargetFlags::MirroredLayered | RenderTargetFlags::HasDepth |
              RenderTargetFlags::DepthTexture},
    {.width = 4,
     .height = 4,
     .depth = 2,
     .flags = RenderTargetFlags::CubeMap | RenderTargetFlags::LayerArray,
     .stream = FixtureCubeArrayStream,
     .packedSize = &FixtureCubeArrayStreamPackedSize,
     .imageSize = 768},
};

// A storage-buffer record with no initial data pointer and no GL name; the build fills both.
StorageBufferDesc BufferRecord(int32_t id, int32_t size, int32_t initialSize, const uint8_t* stream,
                               const uint32_t* packedSize) {
    StorageBufferDesc b{};
    b.id = id;
    b.size = size;
    b.initialSize = initialSize;
    b.dataStream = stream;
    b.packedSizeRef = packedSize;
    return b;
}

} // namespace

int64_t FixtureImageBytes(int32_t width, int32_t height, int32_t depth, int32_t bitsPerPixel) {
    // Multiplies in 64 bits from the first factor, treats depth 0 as one layer and divides by 8
    // last. For example, 5 x 4 x 3 at 16 bits gives 120, Volume565's image size.
    return int64_t{width} * height * std::max(depth, 1) * bitsPerPixel / 8;
}

// The tables Content points at after a reset; builds write GL names back into them.
RenderTargetDesc FixtureTargets[TargetCount];
StorageBufferDesc FixtureBuffers[BufferCount];

void ResetFixtureContent() {
    for (int32_t i = 0; i < TargetCount; ++i) {
        // Target ids are 100 plus the table index, so RelativePlain is 100.
        FixtureTargets[i] = Record(100 + i, TargetSpecs[i]);
    }
    // The buffer cases cover data equal to, smaller than and larger than the buffer, plus two
    // buffers with no stream. One of those has an initial size, but its initialData stays null, so
    // the build copies nothing.
    FixtureBuffers[WithData] = BufferRecord(1, 256, 256, FixtureBufferStream, &FixtureBufferStreamPackedSize);
    FixtureBuffers[NoData] = BufferRecord(2, 1088, 0, nullptr, nullptr);
    FixtureBuffers[LargerThanData] =
        BufferRecord(3, 128, 64, FixtureShortBufferStream, &FixtureShortBufferStreamPackedSize);
    FixtureBuffers[DataLargerThanBuffer] =
        BufferRecord(4, 32, 64, FixtureShortBufferStream, &FixtureShortBufferStreamPackedSize);
    FixtureBuffers[EmptyWithSize] = BufferRecord(5, 64, 64, nullptr, nullptr);
    // Points the shared content tables here, so BuildRenderTarget and BuildStorageBuffer index
    // these arrays.
    Content.renderTargets = FixtureTargets;
    Content.renderTargetCount = TargetCount;
    Content.storageBuffers = FixtureBuffers;
    Content.storageBufferCount = BufferCount;
}
