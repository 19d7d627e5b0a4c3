#pragma once
// The fixture content: render-target and storage-buffer tables covering every
// texture kind and flag combination, with packed images and buffer data.

#include "resources/render_target.h"
#include "resources/storage_buffer.h"

#include <cstdint>

namespace Fixture {

enum Target : int32_t {
    RelativePlain,          // render size, divisor 0
    RelativeHalfDepthTex,   // divisor 2, two colour textures and a depth texture
    RelativeQuarterDepthRb, // divisor 4, depth renderbuffer
    NegativeDivisorMip,     // divisor -3, generated mipmaps, depth renderbuffer
    HeightOnlyZero,         // width 256, height 0: render-relative, divisor 2
    LevelsRelative,         // level by level at the render size, reverse order
    Levels256,              // level by level, 256 x 256
    LevelsMirrored,         // level by level, mirrored wraps and layered attachments
    LevelsArray,            // level by level 2D array of 64 x 64 x 3
    LevelsDepthTex,         // level by level with a depth texture
    Mirrored2D,             // mirrored wraps over clamp-to-edge, 4 x 4 image
    MirroredMip,            // mirrored wraps, generated mipmaps, 8 x 8 image
    Pixel,                  // 1 x 1 image, the loaded-texture sampling
    GeneratedMip,           // generated mipmaps from an 8 x 8 image
    Volume565,              // 16-bit 5-6-5 volume of 5 x 4 x 3
    Array2D,                // 2D array of 4 x 4 x 2 with an image
    ArrayMip,               // 2D array with generated mipmaps
    MultiColor,             // four colour textures of different formats, an image
    CubeColor,              // cube map with six faces of image
    CubeLayered,            // cube map attached layered
    CubeDepth,              // cube map with a depth cube map, layered
    CubeArray,              // cube-map array of two cubes with an image
    TargetCount
};

enum Buffer : int32_t {
    WithData,             // 256 bytes of data
    NoData,               // no stream
    LargerThanData,       // 128 bytes, 64 bytes of data
    DataLargerThanBuffer, // 32 bytes, 64 bytes of data
    EmptyWithSize,        // no stream, but an initial size
    BufferCount
};

} // namespace Fixture

extern RenderTargetDesc FixtureTargets[Fixture::TargetCount];
extern StorageBufferDesc FixtureBuffers[Fixture::BufferCount];

// Restores both tables to their unbuilt contents and points Content at them.
void ResetFixtureContent();

// Bytes of a level-0 image, counted in 64 bits: the content's largest
// (8192 x 8192 x 3 layers of 32 bits) passes 2^32 bits on the way.
int64_t FixtureImageBytes(int32_t width, int32_t height, int32_t depth, int32_t bitsPerPixel);
