// Effects of the starter show and their binding tables. Source offsets and
// name offsets are the constants the blob generator emits.

#include "content/common/effect_rows.h"
#include "content/starter/block_names.h"
#include "content/starter/sampler_names.h"
#include "content/starter/shader_sources.h"
#include "content/starter/tables.h"
#include "core/gl_api.h"

namespace starter {
namespace {

// Wraps Draw with the shared fullscreen-triangle vertex source, so each fullscreen effect only
// names its fragment source and flags. The depth test defaults to GL_LESS; only the landscape
// passes GL_ALWAYS.
constexpr EffectDesc FullScreen(int32_t fragmentSource, uint32_t flags, uint32_t depthFunc = GL_LESS) {
    return Draw(FullscreenTriangleVertSource, fragmentSource, flags, -1, 1, depthFunc);
}

// CameraBuffer is bound by both camera effects, the ember update and every effect that draws the
// scene or the coarse march. That is how the camera block written in passes 1 and 2 reaches the
// later passes.
StorageBlockBinding CameraCopyBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
StorageBlockBinding CameraDeriveBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
// Two animated uniform slots. The clip bound to this effect supplies two tracks, here ember amount
// and ember heat.
UniformBinding EmbersUpdateUniforms[] = {Animated(0), Animated(1)};
StorageBlockBinding EmbersUpdateBlocks[] = {
    Block(CameraBuffer, StorageBlockNameBlob_ssbo1),
    Block(EmberBuffer, StorageBlockNameBlob_ssbo40),
};
// The coarse march samples only the first texture of the noise-field target, which is drawn once
// before playback.
SamplerBinding TerrainCoarseSamplers[] = {
    Texture(NoiseFieldTarget, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a),
};
StorageBlockBinding TerrainCoarseBlocks[] = {Block(CameraBuffer, StorageBlockNameBlob_ssbo1)};
UniformBinding TerrainUniforms[] = {Animated(0), Animated(1)};
// Both noise-field textures are read: the lettered entry selects texture 1, the byte field. The
// distances of the coarse march are read too, so the coarse pass has to run before the scene pass.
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
// The glow chain reads each target written just before it: the scene feeds the bright pass, the
// bright target feeds the pyramid, and the composite reads the scene and the glow.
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

// Takes the description by value and only sets its two blend factors. With GL_ONE, GL_ONE the
// embers are added onto the scene.
constexpr EffectDesc Blended(EffectDesc e, uint32_t source, uint32_t destination) {
    e.blendSrcFactor = source;
    e.blendDstFactor = destination;
    return e;
}

} // namespace

// Rows are positional and must follow the order of EffectIndex, since the clips and EffectTable
// address them as Effects[index]. The ember update dispatches EmberCount / 64 = 8 for the 512
// embers, and the ember draw issues EmberCount * 6 = 3072 vertices, six per ember.
constinit EffectDesc Effects[EffectCount] = {
    // Pass 1: the animated camera into the camera block, with the bob.
    Bind(Compute(CameraCopyCompSource, WriteColour, 1), {}, {}, CameraCopyBlocks),
    // Pass 2: view, projection and inverses from the copied camera.
    Bind(Compute(CameraDeriveCompSource, WriteColour, 1), {}, {}, CameraDeriveBlocks),
    // Drawn once before playback: the noise fields.
    FullScreen(NoiseFieldFragSource, Precompute | WriteColour),
    Bind(Compute(EmbersUpdateCompSource, WriteColour, EmberCount / 64), EmbersUpdateUniforms, {},
         EmbersUpdateBlocks),
    Bind(FullScreen(TerrainCoarseFragSource, WriteColour), {}, TerrainCoarseSamplers, TerrainCoarseBlocks),
    // The landscape writes its own depth, so every fragment passes.
    Bind(FullScreen(TerrainFragSource, EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColour,
                    GL_ALWAYS),
         TerrainUniforms, TerrainSamplers, TerrainBlocks),
    Bind(Draw(VehicleVertSource, VehicleFragSource,
              EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColour, GL_TRIANGLES,
              VehicleVertexLimit, GL_LESS),
         VehicleUniforms, {}, VehicleBlocks),
    // Embers add light and leave the depth alone.
    Bind(Blended(Draw(EmbersVertSource, EmbersFragSource,
                      EffectFlags::Blend | EffectFlags::DepthTest | WriteColour, GL_TRIANGLES, EmberCount * 6,
                      GL_LEQUAL),
                 GL_ONE, GL_ONE),
         {}, {}, EmbersBlocks),
    Bind(FullScreen(BrightPassFragSource, WriteColour), {}, BrightPassSamplers, {}),
    Bind(FullScreen(GlowPyramidFragSource, WriteColour), {}, GlowPyramidSamplers, {}),
    Bind(FullScreen(CompositeFragSource, WriteColour), CompositeUniforms, CompositeSamplers, {}),
};

// The engine receives these pointers through StarterContent. Entry i is Effects[i] only while this
// list keeps the EffectIndex order.
EffectDesc* const EffectTable[EffectCount] = {
    &Effects[CameraCopyEffect],   &Effects[CameraDeriveEffect],  &Effects[NoiseFieldEffect],
    &Effects[EmbersUpdateEffect], &Effects[TerrainCoarseEffect], &Effects[TerrainEffect],
    &Effects[VehicleEffect],      &Effects[EmbersEffect],        &Effects[BrightPassEffect],
    &Effects[GlowPyramidEffect],  &Effects[CompositeEffect],
};

} // namespace starter
