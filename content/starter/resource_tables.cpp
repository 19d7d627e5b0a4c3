// Render targets and storage buffers of the starter show.

#include "app/gl_api.h"
#include "content/starter/tables.h"

namespace starter {
namespace {

// A target with one RGBA16F colour texture; sizes 0 follow the render size.
constexpr RenderTargetDesc HalfFloatTarget(int32_t id, int32_t size, int32_t sizeDivisor, uint32_t flags,
                                           uint32_t wrap, uint32_t minFilter) {
    RenderTargetDesc t{};
    t.id = id;
    t.width = size;
    t.height = size;
    t.sizeDivisor = sizeDivisor;
    t.flags = flags;
    t.textureCount = 1;
    t.imageFormats[0] = GL_RGBA16F;
    t.internalFormats[0] = GL_RGBA16F;
    t.pixelFormats[0] = GL_RGBA;
    t.pixelTypes[0] = GL_HALF_FLOAT;
    t.bitsPerPixel = 64;
    t.wrapS = wrap;
    t.wrapT = wrap;
    t.wrapR = GL_CLAMP_TO_EDGE;
    t.minFilter = minFilter;
    t.magFilter = GL_LINEAR;
    return t;
}

constexpr StorageBufferDesc Buffer(int32_t id, int32_t size) {
    return StorageBufferDesc{id, size, 0, 0, nullptr, nullptr, nullptr, 0, 0};
}

} // namespace

RenderTargetDesc RenderTargetTable[RenderTargetCount] = {
    // Noise fields: 256 x 256, tiled across the landscape.
    HalfFloatTarget(2, 256, 0, Mipmapped, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR),
    // The scene at half the render size, its depth kept as a texture.
    HalfFloatTarget(3, 0, 2, HasDepth | DepthTexture, GL_CLAMP_TO_EDGE, GL_LINEAR),
    // Bright parts of the scene at a quarter size, with a generated mip chain.
    HalfFloatTarget(4, 0, 4, Mipmapped, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR),
    // Glow pyramid: every level has its own framebuffer; coarse levels first.
    HalfFloatTarget(5, 0, 4, Mipmapped | LevelByLevel | ReverseLevels, GL_CLAMP_TO_EDGE,
                    GL_LINEAR_MIPMAP_LINEAR),
};

StorageBufferDesc StorageBufferTable[StorageBufferCount] = {
    Buffer(1, 1088),                         // the camera block "ssbo1"
    Buffer(30, VehicleVertexLimit * 2 * 32), // two frames of 32-byte vertex records
    Buffer(31, (1 + 2 * 2 + VehicleVertexLimit * 2) * 4),
    Buffer(40, EmberCount * 32), // position and size, colour
};

} // namespace starter
