// The demo's effects in build order, with their binding tables. Source and
// name offsets are the constants the blob generator emits, so a binding to a
// name no shader declares does not compile.

#include "content/demo/block_names.h"
#include "content/demo/effect_rows.h"
#include "content/demo/sampler_names.h"
#include "content/demo/shader_sources.h"

#include <array>
#include <utility>

namespace demo {
namespace {

constexpr int32_t FullScreenVertex = CommonFullscreenTriangleVertSource;

constexpr EffectDesc FullScreen(int32_t fragmentSource, uint32_t flags, uint32_t depthFunc = GL_LESS) {
    return Draw(FullScreenVertex, fragmentSource, flags, -1, 1, depthFunc);
}

StorageBlockBinding CameraBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
StorageBlockBinding CameraDeriveBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
StorageBlockBinding ListResetBlocks[] = {Block(Ssbo20, StorageBlockNameBlob_ssbo20)};
StorageBlockBinding GBufferClearBlocks[] = {Block(Ssbo20, StorageBlockNameBlob_ssbo20)};

SamplerBinding ValleyCoarseSamplers[] = {Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a)};
StorageBlockBinding ValleyCoarseBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding ValleyUniforms[] = {Animated(0), Animated(1)};
SamplerBinding ValleySamplers[] = {
    Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a),
    Texture(Fbo61, SamplerNameBlob_fbo61, SamplerNameBlob_fbo61a),
};
StorageBlockBinding ValleyBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding ValleyPictureUniforms[] = {Animated(0), Animated(1)};
SamplerBinding ValleyPictureSamplers[] = {Texture(Fbo20, SamplerNameBlob_fbo20, SamplerNameBlob_fbo20a)};

SamplerBinding PreviousFrameCopySamplers[] = {Texture(Fbo2, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a)};
SamplerBinding ScreenBlendSamplers[] = {
    Texture(Fbo2, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a),
    Texture(Fbo5, SamplerNameBlob_fbo5, SamplerNameBlob_fbo5a),
};

} // namespace

constinit EffectDesc Effects[EffectCount] = {
    // Pass 1: the animated camera into the camera block, with the bob.
    Bind(Compute(CameraCopyCompSource, WriteColour, 1), {}, {}, CameraBlocks),
    // Pass 2: view, projection and inverses from the copied camera.
    Bind(Compute(CameraDeriveCompSource, WriteColour, 1), {}, {}, CameraDeriveBlocks),
    // Pass 18: no transparent fragments yet this frame.
    Bind(Compute(TransparencyResetCompSource, WriteColour, 1), {}, {}, ListResetBlocks),
    // Pass 19: no surface, far depth, empty lists.
    Bind(FullScreen(GbufferClearFragSource, WritesDepth, GL_ALWAYS), {}, {}, GBufferClearBlocks),
    // The valley, until the world's meshes and lighting replace it: its noise
    // fields once before playback, a coarse march, the full march into the lit
    // scene, and its picture into the final target.
    FullScreen(ValleyFieldsFragSource, Precompute | WriteColour),
    Bind(FullScreen(ValleyCoarseFragSource, WriteColour), {}, ValleyCoarseSamplers, ValleyCoarseBlocks),
    Bind(FullScreen(ValleySceneFragSource, WritesDepth, GL_ALWAYS), ValleyUniforms, ValleySamplers,
         ValleyBlocks),
    Bind(FullScreen(ValleyPictureFragSource, WriteColour), ValleyPictureUniforms, ValleyPictureSamplers, {}),
    // Pass 77: the previous frame's final picture, before it is overwritten.
    Bind(FullScreen(OutputPreviousFrameCopyFragSource, WriteColour), {}, PreviousFrameCopySamplers, {}),
    // Pass 79: this frame and the last, half and half, on the screen.
    Bind(FullScreen(OutputScreenBlendFragSource, WriteColour), {}, ScreenBlendSamplers, {}),
};

namespace {
template <size_t... I> constexpr std::array<EffectDesc*, sizeof...(I)> Pointers(std::index_sequence<I...>) {
    return {&Effects[I]...};
}
} // namespace

// Build order is row order.
constinit const std::array<EffectDesc*, EffectCount> EffectTable =
    Pointers(std::make_index_sequence<EffectCount>());

} // namespace demo
