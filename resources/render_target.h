#pragma once
// RenderTargetDesc: one record of the render-target table. It describes up to
// eight colour textures sharing one size, kind and sampling, an optional depth
// attachment, an optional packed initial image and the handling of mip levels.
// BuildRenderTarget settles the size and level count and writes every GL name
// back into the record, which from then on is the target's run-time handle.

#include <cstddef>
#include <cstdint>

// flags bits
namespace RenderTargetFlags {
inline constexpr uint32_t MirroredLayered = 0x01; // mirrored wraps, attachments of all layers
inline constexpr uint32_t Mipmapped = 0x02;
inline constexpr uint32_t HasDepth = 0x04;
inline constexpr uint32_t LevelByLevel = 0x08; // only together with Mipmapped
inline constexpr uint32_t ReverseLevels = 0x10;
inline constexpr uint32_t DepthTexture = 0x20; // with HasDepth
inline constexpr uint32_t CubeMap = 0x40;
inline constexpr uint32_t LayerArray = 0x80;
} // namespace RenderTargetFlags

constexpr int32_t MaxColorTextures = 8;
constexpr int32_t MaxLevels = 32;

struct RenderTargetDesc {
    int32_t id;
    int32_t width; // 0 (or height 0): relative to the render size
    int32_t height;
    int32_t depth; // 3D depth or array layers; 0 for 2D and cube maps
    int32_t sizeDivisor;
    int32_t maxLevel;
    uint32_t flags;
    int32_t textureCount; // colour textures, plus the depth texture after the build; at most 8 then
    int32_t imageBytes;   // bytes of the level-0 image; for cube maps of one face
    uint32_t imageFormats[MaxColorTextures];
    uint32_t internalFormats[MaxColorTextures];
    uint32_t pixelFormats[MaxColorTextures];
    uint32_t pixelTypes[MaxColorTextures];
    int32_t bitsPerPixel;
    uint32_t wrapS;
    uint32_t wrapT;
    uint32_t wrapR;
    uint32_t minFilter;
    uint32_t magFilter;
    uint32_t reserved;
    const uint8_t* imageStream;
    const uint32_t* packedSizeRef;
    void* image;
    int32_t imageSize;
    uint32_t framebuffers[MaxLevels];
    uint32_t depthRenderbuffer;
    uint32_t textures[16];
};

static_assert(sizeof(RenderTargetDesc) == 416);
static_assert(offsetof(RenderTargetDesc, maxLevel) == 20 && offsetof(RenderTargetDesc, flags) == 24);
static_assert(offsetof(RenderTargetDesc, imageBytes) == 32 && offsetof(RenderTargetDesc, imageFormats) == 36);
static_assert(offsetof(RenderTargetDesc, internalFormats) == 68 &&
              offsetof(RenderTargetDesc, pixelFormats) == 100);
static_assert(offsetof(RenderTargetDesc, pixelTypes) == 132 &&
              offsetof(RenderTargetDesc, bitsPerPixel) == 164);
static_assert(offsetof(RenderTargetDesc, wrapS) == 168 && offsetof(RenderTargetDesc, magFilter) == 184);
static_assert(offsetof(RenderTargetDesc, imageStream) == 192 &&
              offsetof(RenderTargetDesc, packedSizeRef) == 200);
static_assert(offsetof(RenderTargetDesc, image) == 208 && offsetof(RenderTargetDesc, imageSize) == 216);
static_assert(offsetof(RenderTargetDesc, framebuffers) == 220 &&
              offsetof(RenderTargetDesc, depthRenderbuffer) == 348);
static_assert(offsetof(RenderTargetDesc, textures) == 352);

// Cube-map faces wherever faces are enumerated: +X, -X, +Y, -Y, +Z, -Z. A
// cube-map image holds its level-0 faces in this order, `imageBytes` apart.
extern const uint32_t FaceOrder[6];

// The texture kind shared by a target's colour textures, as its GL texture
// target: cube-map array, 2D array or cube map from the two kind bits, else
// 3D when depth >= 1, else 2D. Whoever binds the textures uses this rule.
uint32_t RenderTargetTextureKind(const RenderTargetDesc& target);
// The depth texture's kind: the colour kind, except 2D where that is 3D.
uint32_t RenderTargetDepthTextureKind(const RenderTargetDesc& target);

// A depth attachment that is a texture, kept after the colour textures.
inline bool HasDepthTexture(const RenderTargetDesc& target) {
    constexpr uint32_t bits = RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture;
    return (target.flags & bits) == bits;
}

// The kind texture k of a built target is bound with: the depth texture's
// kind for the last texture of a target with a depth texture, else the
// colour kind.
uint32_t RenderTargetTextureKindAt(const RenderTargetDesc& target, int32_t k);

// Mipmaps regenerated from level 0 (mipmapped, not level by level).
inline bool HasGeneratedMipmaps(const RenderTargetDesc& target) {
    return (target.flags & (RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel)) ==
           RenderTargetFlags::Mipmapped;
}
inline bool IsLevelByLevel(const RenderTargetDesc& target) {
    return (target.flags & (RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel)) ==
           (RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel);
}

// Builds record `index` of the content's render-target table: decodes its
// image, settles its size from the render settings, creates its textures,
// depth attachment and one framebuffer per level.
void BuildRenderTarget(int32_t index);
