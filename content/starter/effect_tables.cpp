// Effects of the starter show and their binding tables. Source offsets and
// name offsets are the constants the blob generator emits.

#include "content/starter/block_names.h"
#include "content/starter/sampler_names.h"
#include "content/starter/shader_sources.h"
#include "content/starter/tables.h"
#include "core/gl_api.h"

#include <span>

namespace starter {
namespace {

constexpr uint32_t WriteColor =
    EffectFlags::WriteRed | EffectFlags::WriteGreen | EffectFlags::WriteBlue | EffectFlags::WriteAlpha;
constexpr uint32_t Precompute = EffectFlags::RunOnce | EffectFlags::PrecomputeOnly;

// Animated uniform k (0-based) is "e<k+1>", fed by the clip's track k.
constexpr UniformBinding Animated(int32_t k) {
    constexpr const char* Names[] = {"e1", "e2", "e3", "e4", "e5", "e6"};
    return UniformBinding{nullptr, k + 1, 0, Names[k], nullptr, -1, -1};
}

// Texture 0 of a target, under "fbo<id>" or "fbo<id>a".
constexpr SamplerBinding Texture(int32_t target, int32_t name, int32_t alternateName) {
    return SamplerBinding{target, 0, name, alternateName, -1};
}

// Texture k > 0 of a target, under "fbo<id>" and the k-th letter.
constexpr SamplerBinding LetteredTexture(int32_t target, int32_t k, int32_t name) {
    return SamplerBinding{target, k, name, -1, -1};
}

constexpr StorageBlockBinding Block(int32_t buffer, int32_t name) {
    return StorageBlockBinding{buffer, name, 0xFFFFFFFFu, -1};
}

// One invocation group per dispatch unless said otherwise.
constexpr EffectDesc Compute(int32_t source, uint32_t flags, uint32_t groupsX) {
    EffectDesc e{};
    e.stateFlags = flags;
    e.workGroupsX = groupsX;
    e.workGroupsY = 1;
    e.workGroupsZ = 1;
    e.primitiveMode = -1;
    e.vertexCount = 1;
    e.patchVertices = 4;
    e.iterationCount = 1;
    e.blendEquation = GL_FUNC_ADD;
    e.blendSrcFactor = GL_SRC_ALPHA;
    e.blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    e.depthFunc = GL_LESS;
    e.computeSource = source;
    return e;
}

// A draw; a negative primitive mode is the full-screen triangle.
constexpr EffectDesc Draw(int32_t vertexSource, int32_t fragmentSource, uint32_t flags, int32_t primitiveMode,
                          int32_t vertexCount, uint32_t depthFunc) {
    EffectDesc e = Compute(0, flags, 1);
    e.primitiveMode = primitiveMode;
    e.vertexCount = vertexCount;
    e.depthFunc = depthFunc;
    e.vertexSource = vertexSource;
    e.fragmentSource = fragmentSource;
    return e;
}

constexpr EffectDesc FullScreen(int32_t fragmentSource, uint32_t flags, uint32_t depthFunc = GL_LESS) {
    return Draw(FullscreenTriangleVertSource, fragmentSource, flags, -1, 1, depthFunc);
}

StorageBlockBinding CameraCopyBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
StorageBlockBinding CameraDeriveBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
UniformBinding EmbersUpdateUniforms[] = {Animated(0), Animated(1)};
StorageBlockBinding EmbersUpdateBlocks[] = {
    Block(CameraBuffer, StorageBlockNameBlob_ssbo1),
    Block(EmberBuffer, StorageBlockNameBlob_ssbo40),
};
SamplerBinding TerrainCoarseSamplers[] = {
    Texture(NoiseFieldTarget, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a),
};
StorageBlockBinding TerrainCoarseBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
UniformBinding TerrainUniforms[] = {Animated(0), Animated(1)};
SamplerBinding TerrainSamplers[] = {
    Texture(NoiseFieldTarget, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a),
    LetteredTexture(NoiseFieldTarget, 1, SamplerNameBlob_fbo2b),
    Texture(CoarseTarget, SamplerNameBlob_fbo6, SamplerNameBlob_fbo6a),
};
StorageBlockBinding TerrainBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
UniformBinding VehicleUniforms[] = {Animated(0), Animated(1)};
StorageBlockBinding VehicleBlocks[] = {
    Block(CameraBuffer, StorageBlockNameBlob_ssbo1),
    Block(VehicleVertexBuffer, StorageBlockNameBlob_ssbo30),
    Block(VehicleFrameBuffer, StorageBlockNameBlob_ssbo31),
};
StorageBlockBinding EmbersBlocks[] = {
    Block(CameraBuffer, StorageBlockNameBlob_ssbo1),
    Block(EmberBuffer, StorageBlockNameBlob_ssbo40),
};
SamplerBinding BrightPassSamplers[] = {
    Texture(SceneTarget, SamplerNameBlob_fbo3, SamplerNameBlob_fbo3a),
};
SamplerBinding GlowPyramidSamplers[] = {
    Texture(BrightTarget, SamplerNameBlob_fbo4, SamplerNameBlob_fbo4a),
};
UniformBinding CompositeUniforms[] = {Animated(0), Animated(1)};
SamplerBinding CompositeSamplers[] = {
    Texture(SceneTarget, SamplerNameBlob_fbo3, SamplerNameBlob_fbo3a),
    Texture(GlowTarget, SamplerNameBlob_fbo5, SamplerNameBlob_fbo5a),
};

// Attaches the binding tables; an empty table becomes a null pointer.
constexpr EffectDesc Bind(EffectDesc e, std::span<UniformBinding> uniforms,
                          std::span<SamplerBinding> samplers, std::span<StorageBlockBinding> blocks) {
    e.uniformBindings = uniforms.empty() ? nullptr : uniforms.data();
    e.uniformBindingCount = static_cast<int32_t>(uniforms.size());
    e.samplerBindings = samplers.empty() ? nullptr : samplers.data();
    e.samplerBindingCount = static_cast<int32_t>(samplers.size());
    e.storageBlockBindings = blocks.empty() ? nullptr : blocks.data();
    e.storageBlockBindingCount = static_cast<int32_t>(blocks.size());
    return e;
}

constexpr EffectDesc Blended(EffectDesc e, uint32_t source, uint32_t destination) {
    e.blendSrcFactor = source;
    e.blendDstFactor = destination;
    return e;
}

} // namespace

constinit EffectDesc Effects[EffectCount] = {
    // Pass 1: the animated camera into the camera block, with the bob.
    Bind(Compute(CameraCopyCompSource, WriteColor, 1), {}, {}, CameraCopyBlocks),
    // Pass 2: view, projection and inverses from the copied camera.
    Bind(Compute(CameraDeriveCompSource, WriteColor, 1), {}, {}, CameraDeriveBlocks),
    // Drawn once before playback: the noise fields.
    FullScreen(NoiseFieldFragSource, Precompute | WriteColor),
    Bind(Compute(EmbersUpdateCompSource, WriteColor, EmberCount / 64), EmbersUpdateUniforms, {},
         EmbersUpdateBlocks),
    Bind(FullScreen(TerrainCoarseFragSource, WriteColor), {}, TerrainCoarseSamplers, TerrainCoarseBlocks),
    // The landscape writes its own depth, so every fragment passes.
    Bind(FullScreen(TerrainFragSource, EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColor,
                    GL_ALWAYS),
         TerrainUniforms, TerrainSamplers, TerrainBlocks),
    Bind(Draw(VehicleVertSource, VehicleFragSource,
              EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColor, GL_TRIANGLES, VehicleVertexLimit,
              GL_LESS),
         VehicleUniforms, {}, VehicleBlocks),
    // Embers add light and leave the depth alone.
    Bind(Blended(Draw(EmbersVertSource, EmbersFragSource,
                      EffectFlags::Blend | EffectFlags::DepthTest | WriteColor, GL_TRIANGLES, EmberCount * 6,
                      GL_LEQUAL),
                 GL_ONE, GL_ONE),
         {}, {}, EmbersBlocks),
    Bind(FullScreen(BrightPassFragSource, WriteColor), {}, BrightPassSamplers, {}),
    Bind(FullScreen(GlowPyramidFragSource, WriteColor), {}, GlowPyramidSamplers, {}),
    Bind(FullScreen(CompositeFragSource, WriteColor), CompositeUniforms, CompositeSamplers, {}),
};

EffectDesc* const EffectTable[EffectCount] = {
    &Effects[CameraCopyEffect],   &Effects[CameraDeriveEffect],  &Effects[NoiseFieldEffect],
    &Effects[EmbersUpdateEffect], &Effects[TerrainCoarseEffect], &Effects[TerrainEffect],
    &Effects[VehicleEffect],      &Effects[EmbersEffect],        &Effects[BrightPassEffect],
    &Effects[GlowPyramidEffect],  &Effects[CompositeEffect],
};

} // namespace starter
