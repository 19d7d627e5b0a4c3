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
SamplerBinding ListResetSamplers[] = {Texture(Fbo23, SamplerNameBlob_fbo23, SamplerNameBlob_fbo23a)};
StorageBlockBinding GBufferClearBlocks[] = {Block(Ssbo20, StorageBlockNameBlob_ssbo20)};

SamplerBinding ValleyCoarseSamplers[] = {Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a)};
StorageBlockBinding ValleyCoarseBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding ValleyUniforms[] = {Animated(0), Animated(1)};
SamplerBinding ValleySamplers[] = {
    Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a),
    Texture(Fbo61, SamplerNameBlob_fbo61, SamplerNameBlob_fbo61a),
    Texture(Fbo27, SamplerNameBlob_fbo27, SamplerNameBlob_fbo27a),
};
StorageBlockBinding ValleyBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};

StorageBlockBinding LinearDepthBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
SamplerBinding LinearDepthSamplers[] = {LetteredTexture(Fbo20, 1, SamplerNameBlob_fbo20b)};
SamplerBinding HalfGBufferSamplers[] = {
    Texture(Fbo23, SamplerNameBlob_fbo23, SamplerNameBlob_fbo23a),
    LetteredTexture(Fbo23, 1, SamplerNameBlob_fbo23b),
    LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c),
    LetteredTexture(Fbo23, 3, SamplerNameBlob_fbo23d),
    LetteredTexture(Fbo20, 1, SamplerNameBlob_fbo20b),
};
SamplerBinding HalfDepthSamplers[] = {Texture(Fbo70, SamplerNameBlob_fbo70, SamplerNameBlob_fbo70a)};
UniformBinding SkyFirstUniforms[] = {Animated(0)};
StorageBlockBinding SkyFirstBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding SkyUniforms[] = {Animated(0)};
StorageBlockBinding SkyBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
SamplerBinding FogMarchSamplers[] = {LetteredTexture(Fbo24, 4, SamplerNameBlob_fbo24e)};
StorageBlockBinding FogMarchBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
SamplerBinding FogBlurHorizontalSamplers[] = {
    Texture(Fbo71, SamplerNameBlob_fbo71, SamplerNameBlob_fbo71a),
    Texture(Fbo21, SamplerNameBlob_fbo21, SamplerNameBlob_fbo21a),
    LetteredTexture(Fbo21, 1, SamplerNameBlob_fbo21b),
};
SamplerBinding FogBlurVerticalSamplers[] = {
    Texture(Fbo71, SamplerNameBlob_fbo71, SamplerNameBlob_fbo71a),
    Texture(Fbo22, SamplerNameBlob_fbo22, SamplerNameBlob_fbo22a),
    LetteredTexture(Fbo22, 1, SamplerNameBlob_fbo22b),
};
SamplerBinding FogCompositeSamplers[] = {
    Texture(Fbo20, SamplerNameBlob_fbo20, SamplerNameBlob_fbo20a),
    Texture(Fbo21, SamplerNameBlob_fbo21, SamplerNameBlob_fbo21a),
    LetteredTexture(Fbo21, 1, SamplerNameBlob_fbo21b),
    Texture(Fbo70, SamplerNameBlob_fbo70, SamplerNameBlob_fbo70a),
    Texture(Fbo71, SamplerNameBlob_fbo71, SamplerNameBlob_fbo71a),
};

SamplerBinding PreviousFrameCopySamplers[] = {Texture(Fbo2, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a)};
SamplerBinding ScreenBlendSamplers[] = {
    Texture(Fbo2, SamplerNameBlob_fbo2, SamplerNameBlob_fbo2a),
    Texture(Fbo5, SamplerNameBlob_fbo5, SamplerNameBlob_fbo5a),
};

UniformBinding FadeLayerUniforms[] = {Animated(0), Animated(1)};
StorageBlockBinding FadeLayerBlocks[] = {Block(Ssbo10, StorageBlockNameBlob_ssbo10)};
SamplerBinding BrightPartsSamplers[] = {Texture(Fbo20, SamplerNameBlob_fbo20, SamplerNameBlob_fbo20a)};
StorageBlockBinding DazzleCounterBlocks[] = {Block(Ssbo10, StorageBlockNameBlob_ssbo10)};
SamplerBinding DazzleCountSamplers[] = {Texture(Fbo25, SamplerNameBlob_fbo25, SamplerNameBlob_fbo25a)};
SamplerBinding CircleOfConfusionSamplers[] = {
    Texture(Fbo70, SamplerNameBlob_fbo70, SamplerNameBlob_fbo70a),
    Texture(Fbo26, SamplerNameBlob_fbo26, SamplerNameBlob_fbo26a),
};
SamplerBinding BokehFirstSamplers[] = {Texture(Fbo200, SamplerNameBlob_fbo200, SamplerNameBlob_fbo200a)};
SamplerBinding BokehSecondSamplers[] = {
    Texture(Fbo201, SamplerNameBlob_fbo201, SamplerNameBlob_fbo201a),
    LetteredTexture(Fbo201, 1, SamplerNameBlob_fbo201b),
};
SamplerBinding DepthOfFieldSamplers[] = {
    Texture(Fbo200, SamplerNameBlob_fbo200, SamplerNameBlob_fbo200a),
    Texture(Fbo202, SamplerNameBlob_fbo202, SamplerNameBlob_fbo202a),
};
SamplerBinding GlowDownSamplers[] = {
    Texture(Fbo203, SamplerNameBlob_fbo203, SamplerNameBlob_fbo203a),
    Texture(Fbo6, SamplerNameBlob_fbo6, SamplerNameBlob_fbo6a),
};
SamplerBinding GlowUpSamplers[] = {
    Texture(Fbo6, SamplerNameBlob_fbo6, SamplerNameBlob_fbo6a),
    Texture(Fbo7, SamplerNameBlob_fbo7, SamplerNameBlob_fbo7a),
};
SamplerBinding GlareFirstSamplers[] = {Texture(Fbo6, SamplerNameBlob_fbo6, SamplerNameBlob_fbo6a)};
SamplerBinding GlareSecondSamplers[] = {
    Texture(Fbo10, SamplerNameBlob_fbo10, SamplerNameBlob_fbo10a),
    LetteredTexture(Fbo10, 1, SamplerNameBlob_fbo10b),
};
SamplerBinding ToneMapSamplers[] = {
    Texture(Fbo203, SamplerNameBlob_fbo203, SamplerNameBlob_fbo203a),
    Texture(Fbo7, SamplerNameBlob_fbo7, SamplerNameBlob_fbo7a),
    Texture(Fbo11, SamplerNameBlob_fbo11, SamplerNameBlob_fbo11a),
    Texture(Fbo500, SamplerNameBlob_fbo500, SamplerNameBlob_fbo500a),
    Texture(Fbo501, SamplerNameBlob_fbo501, SamplerNameBlob_fbo501a),
    LetteredTexture(Fbo501, 1, SamplerNameBlob_fbo501b),
    Texture(Fbo43, SamplerNameBlob_fbo43, SamplerNameBlob_fbo43a),
};
StorageBlockBinding ToneMapBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
SamplerBinding AntiAliasSamplers[] = {Texture(Fbo3, SamplerNameBlob_fbo3, SamplerNameBlob_fbo3a)};
SamplerBinding GrainSamplers[] = {Texture(Fbo4, SamplerNameBlob_fbo4, SamplerNameBlob_fbo4a)};
UniformBinding FadeOverlayUniforms[] = {Animated(0), Animated(1)};
UniformBinding ImageOverlayUniforms[] = {Animated(0)};
SamplerBinding ImageOverlaySamplers[] = {Texture(Fbo5001, SamplerNameBlob_fbo5001, SamplerNameBlob_fbo5001a)};
UniformBinding ScrollOverlayUniforms[] = {Animated(0)};
SamplerBinding ScrollOverlaySamplers[] = {
    Texture(Fbo5200, SamplerNameBlob_fbo5200, SamplerNameBlob_fbo5200a),
    Texture(Fbo5201, SamplerNameBlob_fbo5201, SamplerNameBlob_fbo5201a),
};
UniformBinding BarOverlayUniforms[] = {Animated(0)};

// Transparent effects and the lighting: the camera block and the two list
// buffers; the effects test depth against the opaque surfaces, write neither
// depth nor colour and leave their fragments in the lists.
constexpr uint32_t Transparent = EffectFlags::DepthTest;
SamplerBinding SmokeSamplers[] = {Texture(Fbo3850, SamplerNameBlob_fbo3850, SamplerNameBlob_fbo3850a)};
StorageBlockBinding SmokeBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                     Block(Ssbo20, StorageBlockNameBlob_ssbo20),
                                     Block(Ssbo21, StorageBlockNameBlob_ssbo21)};
SamplerBinding SparksSamplers[] = {Texture(Fbo3600, SamplerNameBlob_fbo3600, SamplerNameBlob_fbo3600a)};
StorageBlockBinding SparksBlocks[] = {
    Block(Ssbo1, StorageBlockNameBlob_ssbo1), Block(Ssbo3601, StorageBlockNameBlob_ssbo3601),
    Block(Ssbo20, StorageBlockNameBlob_ssbo20), Block(Ssbo21, StorageBlockNameBlob_ssbo21)};
StorageBlockBinding GlassBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                     Block(Ssbo20, StorageBlockNameBlob_ssbo20),
                                     Block(Ssbo21, StorageBlockNameBlob_ssbo21)};
SamplerBinding LightingSamplers[] = {
    Texture(Fbo23, SamplerNameBlob_fbo23, SamplerNameBlob_fbo23a),
    LetteredTexture(Fbo23, 1, SamplerNameBlob_fbo23b),
    LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c),
    LetteredTexture(Fbo23, 3, SamplerNameBlob_fbo23d),
    LetteredTexture(Fbo23, 4, SamplerNameBlob_fbo23e),
    Texture(Fbo27, SamplerNameBlob_fbo27, SamplerNameBlob_fbo27a),
    Texture(Fbo503, SamplerNameBlob_fbo503, SamplerNameBlob_fbo503a),
};
StorageBlockBinding LightingBlocks[] = {
    Block(Ssbo1, StorageBlockNameBlob_ssbo1),       Block(Ssbo901, StorageBlockNameBlob_ssbo901),
    Block(Ssbo3511, StorageBlockNameBlob_ssbo3511), Block(Ssbo20, StorageBlockNameBlob_ssbo20),
    Block(Ssbo21, StorageBlockNameBlob_ssbo21),
};

// Over the picture on the screen, blended by the overlay's alpha.
constexpr uint32_t Overlay = EffectFlags::Blend | WriteColour;

// `count` instances of the full-screen triangle.
constexpr EffectDesc Instanced(EffectDesc e, int32_t count) {
    e.instanceCount = count;
    return e;
}

} // namespace

constinit EffectDesc Effects[EffectCount] = {
    // Pass 1: the animated camera into the camera block, with the bob.
    Bind(Compute(CameraCopyCompSource, WriteColour, 1), {}, {}, CameraBlocks),
    // Pass 2: view, projection and inverses from the copied camera.
    Bind(Compute(CameraDeriveCompSource, WriteColour, 1), {}, {}, CameraDeriveBlocks),
    // Pass 18: no transparent fragments yet this frame, lists sized to the
    // G-buffer.
    Bind(Compute(TransparencyResetCompSource, WriteColour, 1), {}, ListResetSamplers, ListResetBlocks),
    // Pass 19: no surface, far depth, empty lists.
    Bind(FullScreen(GbufferClearFragSource, WritesDepth, GL_ALWAYS), {}, {}, GBufferClearBlocks),
    // The valley, until the world's meshes and lighting replace it: its noise
    // fields once before playback, a coarse march, the full march into the lit
    // scene.
    FullScreen(ValleyFieldsFragSource, Precompute | WriteColour),
    Bind(FullScreen(ValleyCoarseFragSource, WriteColour), {}, ValleyCoarseSamplers, ValleyCoarseBlocks),
    Bind(FullScreen(ValleySceneFragSource, WritesDepth, GL_ALWAYS), ValleyUniforms, ValleySamplers,
         ValleyBlocks),
    // Pass 48: the view distance of every pixel; passes 49 and 50: the
    // G-buffer and the view distance at half size.
    Bind(FullScreen(FogLinearDepthFragSource, WriteColour), {}, LinearDepthSamplers, LinearDepthBlocks),
    Bind(FullScreen(FogHalfGbufferFragSource, WritesDepth, GL_ALWAYS), {}, HalfGBufferSamplers, {}),
    Bind(FullScreen(FogHalfDepthFragSource, WriteColour), {}, HalfDepthSamplers, {}),
    // Pass 10: the sky of the first frame; pass 51: the sky while it changes.
    Bind(FullScreen(SkySkyFragSource, Precompute | WriteColour), SkyFirstUniforms, {}, SkyFirstBlocks),
    Bind(FullScreen(SkySkyFragSource, WriteColour), SkyUniforms, {}, SkyBlocks),
    // Passes 63-66: the fog marched at half size, blurred along rows and
    // columns, and laid over the lit scene.
    Bind(FullScreen(FogMarchFragSource, WriteColour), {}, FogMarchSamplers, FogMarchBlocks),
    Bind(FullScreen(FogBlurHorizontalFragSource, WriteColour), {}, FogBlurHorizontalSamplers, {}),
    Bind(FullScreen(FogBlurVerticalFragSource, WriteColour), {}, FogBlurVerticalSamplers, {}),
    Bind(FullScreen(FogCompositeFragSource, WriteColour), {}, FogCompositeSamplers, {}),
    // Pass 77: the previous frame's final picture, before it is overwritten.
    Bind(FullScreen(OutputPreviousFrameCopyFragSource, WriteColour), {}, PreviousFrameCopySamplers, {}),
    // Pass 79: this frame and the last, half and half, on the screen.
    Bind(FullScreen(OutputScreenBlendFragSource, WriteColour), {}, ScreenBlendSamplers, {}),
    // Passes 3 and 4, before playback: the lens colour ramp, the starburst and
    // the dust on the glass.
    FullScreen(LensRampFragSource, Precompute | WriteColour),
    FullScreen(LensTexturesFragSource, Precompute | WriteColour),
    // Pass 58: fades and flashes, laid over the picture before its tone curve.
    Bind(FullScreen(OutputFadeLayerFragSource, WriteColour), FadeLayerUniforms, {}, FadeLayerBlocks),
    // Passes 67-70: depth of field from the fogged scene.
    Bind(FullScreen(DofCocFragSource, WriteColour), {}, CircleOfConfusionSamplers, {}),
    Bind(FullScreen(DofBlurFirstFragSource, WriteColour), {}, BokehFirstSamplers, {}),
    Bind(FullScreen(DofBlurSecondFragSource, WriteColour), {}, BokehSecondSamplers, {}),
    Bind(FullScreen(DofCompositeFragSource, WriteColour), {}, DepthOfFieldSamplers, {}),
    // Passes 71-74: the glow pyramid down and up, the hexagonal glare.
    Bind(FullScreen(GlowDownFragSource, WriteColour), {}, GlowDownSamplers, {}),
    Bind(FullScreen(GlowUpFragSource, WriteColour), {}, GlowUpSamplers, {}),
    Bind(FullScreen(GlowGlareFirstFragSource, WriteColour), {}, GlareFirstSamplers, {}),
    Bind(FullScreen(GlowGlareSecondFragSource, WriteColour), {}, GlareSecondSamplers, {}),
    // Pass 75: lens, glow, exposure, vignette, fades and the tone curve.
    Bind(FullScreen(LensCompositeFragSource, WriteColour), {}, ToneMapSamplers, ToneMapBlocks),
    // Pass 76: anti-aliasing; pass 78: grain and dither into the final picture.
    Bind(FullScreen(OutputAntialiasFragSource, WriteColour), {}, AntiAliasSamplers, {}),
    Bind(FullScreen(OutputGrainFragSource, WriteColour), {}, GrainSamplers, {}),
    // Passes 80-83: overlays on the screen: fades, full-screen images (32
    // instances, so that partly transparent texels build up), scrolling
    // layers, a progress bar.
    Bind(FullScreen(OutputFadeOverlayFragSource, Overlay), FadeOverlayUniforms, {}, {}),
    Bind(Instanced(FullScreen(OutputImageOverlayFragSource, Overlay), 32), ImageOverlayUniforms,
         ImageOverlaySamplers, {}),
    Bind(FullScreen(OutputScrollOverlayFragSource, Overlay), ScrollOverlayUniforms, ScrollOverlaySamplers,
         {}),
    Bind(FullScreen(OutputBarOverlayFragSource, Overlay), BarOverlayUniforms, {}, {}),
    // Pass 52: the bright parts of the last lit scene; passes 59 and 60: how
    // much of it is bright, for the fade layer's dazzle.
    Bind(FullScreen(DazzleBrightFragSource, WriteColour), {}, BrightPartsSamplers, {}),
    Bind(Compute(DazzleResetCompSource, WriteColour, 1), {}, {}, DazzleCounterBlocks),
    Bind(Compute(DazzleCountCompSource, WriteColour, 128, 128), {}, DazzleCountSamplers, DazzleCounterBlocks),
    // Meshes and their G-buffer writers (mesh/, gbuffer/).
    // Transparent effects and the lighting (transparency/, lighting/).
    // Smoke from the rest stop's chimney: 48 puffs of two triangles.
    Bind(Draw(TransparencySmokeVertSource, TransparencySmokeFragSource, Transparent, GL_TRIANGLES, 48 * 6,
              GL_LESS),
         {}, SmokeSamplers, SmokeBlocks),
    // Sparks and dust motes: the 256 sprites of the sprite list.
    Bind(Draw(TransparencySparksVertSource, TransparencySparksFragSource, Transparent, GL_TRIANGLES, 256 * 6,
              GL_LESS),
         {}, SparksSamplers, SparksBlocks),
    // The glass front of the kiosk: one pane.
    Bind(
        Draw(TransparencyGlassVertSource, TransparencyGlassFragSource, Transparent, GL_TRIANGLES, 6, GL_LESS),
        {}, {}, GlassBlocks),
    // The lit scene from the G-buffer, with overlay and transparency.
    Bind(FullScreen(LightingLightingFragSource, WritesDepth, GL_ALWAYS), {}, LightingSamplers,
         LightingBlocks),
    // Titles, credits and sprites (overlay/).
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
