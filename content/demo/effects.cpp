// The demo's effects in build order, with their binding tables. Source and
// name offsets are the constants the blob generator emits, so a binding to a
// name no shader declares does not compile.

#include "animation/uniform_track.h"
#include "content/common/effect_rows.h"
#include "content/demo/block_names.h"
#include "content/demo/light_mapped_meshes.h"
#include "content/demo/sampler_names.h"
#include "content/demo/shader_sources.h"
#include "content/demo/tables.h"
#include "demo_buffer_sizes.h"

#include <algorithm>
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
StorageBlockBinding GBufferClearBlocks[] = {Block(Ssbo20, StorageBlockNameBlob_ssbo20),
                                            Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding GBufferClearUniforms[] = {Animated(0)};
SamplerBinding GBufferClearSamplers[] = {Texture(Fbo502, SamplerNameBlob_fbo502, SamplerNameBlob_fbo502a)};

StorageBlockBinding LinearDepthBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
SamplerBinding LinearDepthSamplers[] = {LetteredTexture(Fbo23, 4, SamplerNameBlob_fbo23e)};
SamplerBinding HalfGBufferSamplers[] = {
    Texture(Fbo23, SamplerNameBlob_fbo23, SamplerNameBlob_fbo23a),
    LetteredTexture(Fbo23, 1, SamplerNameBlob_fbo23b),
    LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c),
    LetteredTexture(Fbo23, 3, SamplerNameBlob_fbo23d),
    LetteredTexture(Fbo23, 4, SamplerNameBlob_fbo23e),
};
SamplerBinding HalfDepthSamplers[] = {Texture(Fbo70, SamplerNameBlob_fbo70, SamplerNameBlob_fbo70a)};
UniformBinding SkyFirstUniforms[] = {Animated(0)};
SamplerBinding SkyFirstSamplers[] = {LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c)};
StorageBlockBinding SkyFirstBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding SkyUniforms[] = {Animated(0)};
SamplerBinding SkySamplers[] = {LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c)};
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
UniformBinding CurtainOverlayUniforms[] = {Animated(0)};
UniformBinding ImageOverlayUniforms[] = {Animated(0)};
SamplerBinding ImageOverlaySamplers[] = {Texture(Fbo5001, SamplerNameBlob_fbo5001, SamplerNameBlob_fbo5001a)};
UniformBinding ScrollOverlayUniforms[] = {Animated(0)};
SamplerBinding ScrollOverlaySamplers[] = {
    Texture(Fbo5200, SamplerNameBlob_fbo5200, SamplerNameBlob_fbo5200a),
    Texture(Fbo5201, SamplerNameBlob_fbo5201, SamplerNameBlob_fbo5201a),
};
UniformBinding BarOverlayUniforms[] = {Animated(0)};

// Meshes and their G-buffer writers: the camera block and the mesh's pair,
// and an upper bound of a frame's vertex count from the frame table's size
// (frame count, a start and a count per frame, then equal index lists).
constexpr int32_t FrameVertexBound(int32_t tableBytes, int32_t frames) {
    return (tableBytes / 4 - 1 - 2 * frames) / frames;
}
constexpr uint32_t GBufferWrite = EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColour;
constexpr uint32_t DepthOnly = EffectFlags::DepthTest | EffectFlags::DepthWrite;

constexpr EffectDesc MeshDraw(int32_t vertexSource, int32_t fragmentSource, uint32_t flags,
                              int32_t tableBytes, int32_t frames, int32_t instances = 1) {
    EffectDesc e = Draw(vertexSource, fragmentSource, flags, GL_TRIANGLES,
                        FrameVertexBound(tableBytes, frames), GL_LESS);
    e.instanceCount = instances;
    return e;
}

// The world's daylight track as animated uniform k, through the default: the
// light-mapped meshes' clips carry no tracks (their "e1"), the smoke's
// carries only its thickness (its "e2"); one binding table per effect since
// each program has its own location.
constexpr UniformBinding Daylight(int32_t k = 0) {
    UniformBinding b = Animated(k);
    b.defaultTrack = &DaylightTracks[0];
    return b;
}
UniformBinding Lit1700DewUniforms[] = {Daylight()};
SamplerBinding Lit1700DewSamplers[] = {
    Texture(Fbo1700, SamplerNameBlob_fbo1700, SamplerNameBlob_fbo1700a),
    Texture(Fbo1701, SamplerNameBlob_fbo1701, SamplerNameBlob_fbo1701a),
    Texture(Fbo1702, SamplerNameBlob_fbo1702, SamplerNameBlob_fbo1702a),
    Texture(Fbo1703, SamplerNameBlob_fbo1703, SamplerNameBlob_fbo1703a),
    Texture(Fbo1704, SamplerNameBlob_fbo1704, SamplerNameBlob_fbo1704a),
    Texture(Fbo502, SamplerNameBlob_fbo502, SamplerNameBlob_fbo502a),
};
StorageBlockBinding Lit1700DewBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                          Block(Ssbo1700, StorageBlockNameBlob_ssbo1700),
                                          Block(Ssbo1701, StorageBlockNameBlob_ssbo1701)};
// The binding tables of a light-mapped mesh: the world's daylight; its maps,
// the cloud cover and its detail texture if it has one; the camera, its
// records and its table.
struct LightMappedBindings {
    UniformBinding uniforms[1];
    SamplerBinding samplers[7];
    StorageBlockBinding blocks[3];
};

constexpr size_t LightMappedMeshCount = std::size(LightMappedMeshRows);

constexpr std::array<LightMappedBindings, LightMappedMeshCount> LightMappedBindingRows() {
    std::array<LightMappedBindings, LightMappedMeshCount> all{};
    for (size_t i = 0; i < LightMappedMeshCount; ++i) {
        const LightMappedMeshRow& row = LightMappedMeshRows[i];
        all[i].uniforms[0] = Daylight();
        std::copy(std::begin(row.maps), std::end(row.maps), all[i].samplers);
        all[i].samplers[5] = Texture(Fbo502, SamplerNameBlob_fbo502, SamplerNameBlob_fbo502a);
        all[i].samplers[6] = row.detail;
        all[i].blocks[0] = Block(Ssbo1, StorageBlockNameBlob_ssbo1);
        std::copy(std::begin(row.blocks), std::end(row.blocks), all[i].blocks + 1);
    }
    return all;
}
std::array<LightMappedBindings, LightMappedMeshCount> LightMappedTables = LightMappedBindingRows();

// Where `mesh` stands in `rows`. An id that is not in the mesh lists runs
// past the rows, which does not compile.
template <typename Row, size_t Count> consteval size_t MeshRowIndex(const Row (&rows)[Count], int32_t mesh) {
    size_t i = 0;
    while (rows[i].mesh != mesh) {
        ++i;
    }
    return i;
}

// A light-mapped mesh (material 0) with its own light map.
consteval EffectDesc LightMappedMesh(int32_t mesh) {
    const size_t i = MeshRowIndex(LightMappedMeshRows, mesh);
    const LightMappedMeshRow& row = LightMappedMeshRows[i];
    LightMappedBindings& tables = LightMappedTables[i];
    return Bind(
        MeshDraw(row.vertexSource, row.fragmentSource, GBufferWrite, row.tableBytes, 2), tables.uniforms,
        std::span<SamplerBinding>(tables.samplers, 6 + static_cast<size_t>(row.detailCount)), tables.blocks);
}

constexpr size_t ShadowMeshCount = std::size(ShadowMeshRows);

constexpr std::array<std::array<StorageBlockBinding, 2>, ShadowMeshCount> ShadowBindingRows() {
    std::array<std::array<StorageBlockBinding, 2>, ShadowMeshCount> all{};
    for (size_t i = 0; i < ShadowMeshCount; ++i) {
        std::copy(std::begin(ShadowMeshRows[i].blocks), std::end(ShadowMeshRows[i].blocks), all[i].begin());
    }
    return all;
}
std::array<std::array<StorageBlockBinding, 2>, ShadowMeshCount> ShadowTables = ShadowBindingRows();

// A mesh seen from the sun, depth only.
consteval EffectDesc ShadowMesh(int32_t mesh) {
    const size_t i = MeshRowIndex(ShadowMeshRows, mesh);
    return Bind(MeshDraw(ShadowMeshRows[i].vertexSource, MeshDepthOnlyFragSource, DepthOnly,
                         ShadowMeshRows[i].tableBytes, 2),
                {}, {}, ShadowTables[i]);
}

StorageBlockBinding Shadow1100TimedBlocks[] = {Block(Ssbo1100, StorageBlockNameBlob_ssbo1100),
                                               Block(Ssbo1101, StorageBlockNameBlob_ssbo1101)};
SamplerBinding ArraySamplers[] = {Texture(Fbo3600, SamplerNameBlob_fbo3600, SamplerNameBlob_fbo3600a)};
StorageBlockBinding TerrainTimedBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                            Block(Ssbo1100, StorageBlockNameBlob_ssbo1100),
                                            Block(Ssbo1101, StorageBlockNameBlob_ssbo1101)};
SamplerBinding BikeBodySamplers[] = {Texture(Fbo1500, SamplerNameBlob_fbo1500, SamplerNameBlob_fbo1500a),
                                     Texture(Fbo1501, SamplerNameBlob_fbo1501, SamplerNameBlob_fbo1501a),
                                     Texture(Fbo1502, SamplerNameBlob_fbo1502, SamplerNameBlob_fbo1502a),
                                     Texture(Fbo1504, SamplerNameBlob_fbo1504, SamplerNameBlob_fbo1504a)};
StorageBlockBinding BikeBodyBlocks[] = {
    Block(Ssbo1, StorageBlockNameBlob_ssbo1), Block(Ssbo1500, StorageBlockNameBlob_ssbo1500),
    Block(Ssbo1501, StorageBlockNameBlob_ssbo1501), Block(Ssbo1604, StorageBlockNameBlob_ssbo1604)};
SamplerBinding BikeWheelsSamplers[] = {Texture(Fbo1510, SamplerNameBlob_fbo1510, SamplerNameBlob_fbo1510a),
                                       Texture(Fbo1501, SamplerNameBlob_fbo1501, SamplerNameBlob_fbo1501a),
                                       Texture(Fbo1502, SamplerNameBlob_fbo1502, SamplerNameBlob_fbo1502a),
                                       Texture(Fbo1503, SamplerNameBlob_fbo1503, SamplerNameBlob_fbo1503a)};
StorageBlockBinding BikeWheelsBlocks[] = {
    Block(Ssbo1, StorageBlockNameBlob_ssbo1), Block(Ssbo1600, StorageBlockNameBlob_ssbo1600),
    Block(Ssbo1601, StorageBlockNameBlob_ssbo1601), Block(Ssbo1604, StorageBlockNameBlob_ssbo1604)};
// The placed meshes' tracks that follow the music ("e1"): the screen's
// dip, the lanterns' glow and the wind's extra loops.
UniformBinding ScreenUniforms[] = {Animated(0)};
UniformBinding LanternsUniforms[] = {Animated(0)};
UniformBinding Flag3700Uniforms[] = {Animated(0)};
UniformBinding Flag3702Uniforms[] = {Animated(0)};
UniformBinding Tree3800Uniforms[] = {Animated(0)};
UniformBinding Tree3802Uniforms[] = {Animated(0)};
SamplerBinding ScreenSamplers[] = {Texture(Fbo6000, SamplerNameBlob_fbo6000, SamplerNameBlob_fbo6000a)};
StorageBlockBinding ScreenBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                      Block(Ssbo1610, StorageBlockNameBlob_ssbo1610),
                                      Block(Ssbo1611, StorageBlockNameBlob_ssbo1611)};
SamplerBinding LanternsSamplers[] = {Texture(Fbo3500, SamplerNameBlob_fbo3500, SamplerNameBlob_fbo3500a)};
StorageBlockBinding LanternsBlocks[] = {
    Block(Ssbo1, StorageBlockNameBlob_ssbo1), Block(Ssbo3500, StorageBlockNameBlob_ssbo3500),
    Block(Ssbo3501, StorageBlockNameBlob_ssbo3501), Block(Ssbo3511, StorageBlockNameBlob_ssbo3511)};
SamplerBinding FlagSamplers[] = {Texture(Fbo3700, SamplerNameBlob_fbo3700, SamplerNameBlob_fbo3700a)};
SamplerBinding TreeSamplers[] = {Texture(Fbo3800, SamplerNameBlob_fbo3800, SamplerNameBlob_fbo3800a)};
StorageBlockBinding Animated3700Blocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                            Block(Ssbo3700, StorageBlockNameBlob_ssbo3700),
                                            Block(Ssbo3701, StorageBlockNameBlob_ssbo3701)};
StorageBlockBinding Animated3702Blocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                            Block(Ssbo3702, StorageBlockNameBlob_ssbo3702),
                                            Block(Ssbo3703, StorageBlockNameBlob_ssbo3703)};
StorageBlockBinding Animated3800Blocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                            Block(Ssbo3800, StorageBlockNameBlob_ssbo3800),
                                            Block(Ssbo3801, StorageBlockNameBlob_ssbo3801)};
StorageBlockBinding Animated3802Blocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                            Block(Ssbo3802, StorageBlockNameBlob_ssbo3802),
                                            Block(Ssbo3803, StorageBlockNameBlob_ssbo3803)};

// Transparent effects and the lighting: the camera block and the two list
// buffers; the effects test depth against the opaque surfaces, write neither
// depth nor colour and leave their fragments in the lists.
constexpr uint32_t Transparent = EffectFlags::DepthTest;
// The smoke's thickness and the sparks' burst ("e1"); the smoke takes the
// hour's light from the world's daylight ("e2").
UniformBinding SmokeUniforms[] = {Animated(0), Daylight(1)};
UniformBinding SparksUniforms[] = {Animated(0)};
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

// The sprite layer reads the title atlas and the tall column; each of its
// manners has its own table, since each program has its own locations.
constexpr std::array<SamplerBinding, 2> SpriteLayerSamplers() {
    return {Texture(Fbo5000, SamplerNameBlob_fbo5000, SamplerNameBlob_fbo5000a),
            Texture(Fbo5101, SamplerNameBlob_fbo5101, SamplerNameBlob_fbo5101a)};
}
std::array<SamplerBinding, 2> SpriteOverlaySamplers = SpriteLayerSamplers();
std::array<SamplerBinding, 2> SpriteRiseSamplers = SpriteLayerSamplers();
std::array<SamplerBinding, 2> SpriteSettleSamplers = SpriteLayerSamplers();
std::array<SamplerBinding, 2> SpriteBeatSamplers = SpriteLayerSamplers();
std::array<SamplerBinding, 2> SpriteDuskSamplers = SpriteLayerSamplers();
// One instance per sprite of overlay/sprite_table.glsl.
constexpr int32_t SpriteCount = 27;

// Light shafts and lamp halos (passes 53-57, shafts/): "e1" the time of day
// for the sun, "e2" the shafts' strength; "e1" the halos' strength.
UniformBinding SunMaskUniforms[] = {Animated(0)};
SamplerBinding SunMaskSamplers[] = {
    LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c),
    Texture(Fbo27, SamplerNameBlob_fbo27, SamplerNameBlob_fbo27a),
};
StorageBlockBinding SunMaskBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding ShaftBlurUniforms[] = {Animated(0), Animated(1)};
SamplerBinding ShaftBlurSamplers[] = {Texture(Fbo61, SamplerNameBlob_fbo61, SamplerNameBlob_fbo61a)};
StorageBlockBinding ShaftBlurBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding LampHaloUniforms[] = {Animated(0)};
SamplerBinding LampHaloSamplers[] = {LetteredTexture(Fbo23, 4, SamplerNameBlob_fbo23e),
                                     Texture(Fbo504, SamplerNameBlob_fbo504, SamplerNameBlob_fbo504a)};
StorageBlockBinding LampHaloBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                        Block(Ssbo901, StorageBlockNameBlob_ssbo901)};
UniformBinding LampHaloNightUniforms[] = {Animated(0)};
SamplerBinding LampHaloNightSamplers[] = {LetteredTexture(Fbo23, 4, SamplerNameBlob_fbo23e),
                                          Texture(Fbo504, SamplerNameBlob_fbo504, SamplerNameBlob_fbo504a)};
StorageBlockBinding LampHaloNightBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                             Block(Ssbo901, StorageBlockNameBlob_ssbo901)};
SamplerBinding ShaftOverlaySamplers[] = {
    Texture(Fbo60, SamplerNameBlob_fbo60, SamplerNameBlob_fbo60a),
    Texture(Fbo62, SamplerNameBlob_fbo62, SamplerNameBlob_fbo62a),
};
// The riding motorbike by day: what the G-buffer holds of it, the daylight.
SamplerBinding VehicleDaylightSamplers[] = {
    Texture(Fbo23, SamplerNameBlob_fbo23, SamplerNameBlob_fbo23a),
    LetteredTexture(Fbo23, 1, SamplerNameBlob_fbo23b),
    LetteredTexture(Fbo23, 2, SamplerNameBlob_fbo23c),
    Texture(Fbo40, SamplerNameBlob_fbo40, SamplerNameBlob_fbo40a),
};
StorageBlockBinding VehicleDaylightBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1)};
UniformBinding VehicleDaylightUniforms[] = {Animated(0)};
// The night's dazzle: the counters and the bright parts.
SamplerBinding DazzleCountNightSamplers[] = {Texture(Fbo25, SamplerNameBlob_fbo25, SamplerNameBlob_fbo25a)};
StorageBlockBinding DazzleCountNightBlocks[] = {Block(Ssbo10, StorageBlockNameBlob_ssbo10)};
// One halo per street lamp of the static list.
constexpr int32_t StreetLampCount = 80;

// The rest stop's sign: bindings.
SamplerBinding SignTitleSamplers[] = {Texture(Fbo5100, SamplerNameBlob_fbo5100, SamplerNameBlob_fbo5100a)};
SamplerBinding SignNeonSamplers[] = {Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a)};
UniformBinding SignNeonUniforms[] = {Animated(0)};
SamplerBinding SignGlowSamplers[] = {Texture(Fbo51, SamplerNameBlob_fbo51, SamplerNameBlob_fbo51a)};
// The board shows the neon only while it has power ("e1", the neon's own
// track through the default): until the finale lights it, the neon's and
// the glow's targets have never been drawn and hold nothing defined.
constexpr UniformBinding SignPower() {
    UniformBinding b = Animated(0);
    b.defaultTrack = &SignPowerTracks[0];
    return b;
}
UniformBinding SignBoardUniforms[] = {SignPower()};
SamplerBinding SignBoardSamplers[] = {
    Texture(Fbo50, SamplerNameBlob_fbo50, SamplerNameBlob_fbo50a),
    Texture(Fbo51, SamplerNameBlob_fbo51, SamplerNameBlob_fbo51a),
    Texture(Fbo52, SamplerNameBlob_fbo52, SamplerNameBlob_fbo52a),
};
StorageBlockBinding SignBoardBlocks[] = {Block(Ssbo1, StorageBlockNameBlob_ssbo1),
                                         Block(Ssbo1610, StorageBlockNameBlob_ssbo1610),
                                         Block(Ssbo1611, StorageBlockNameBlob_ssbo1611)};
// Images over the show: bindings. Each card fades by "e1"; the section
// cards take their layer from "e2".
UniformBinding TitleCardUniforms[] = {Animated(0)};
SamplerBinding TitleCardSamplers[] = {Texture(Fbo5100, SamplerNameBlob_fbo5100, SamplerNameBlob_fbo5100a)};
UniformBinding SectionCardUniforms[] = {Animated(0), Animated(1)};
SamplerBinding SectionCardSamplers[] = {Texture(Fbo5102, SamplerNameBlob_fbo5102, SamplerNameBlob_fbo5102a)};
UniformBinding RouteCardUniforms[] = {Animated(0)};
SamplerBinding RouteCardSamplers[] = {Texture(Fbo5103, SamplerNameBlob_fbo5103, SamplerNameBlob_fbo5103a)};
UniformBinding RestStopPlateUniforms[] = {Animated(0)};
SamplerBinding RestStopPlateSamplers[] = {
    Texture(Fbo5104, SamplerNameBlob_fbo5104, SamplerNameBlob_fbo5104a)};
UniformBinding PassPlateUniforms[] = {Animated(0)};
SamplerBinding PassPlateSamplers[] = {Texture(Fbo5105, SamplerNameBlob_fbo5105, SamplerNameBlob_fbo5105a)};
UniformBinding NightfallUniforms[] = {Animated(0)};
SamplerBinding NightfallSamplers[] = {Texture(Fbo5106, SamplerNameBlob_fbo5106, SamplerNameBlob_fbo5106a)};

// A card's rectangle on the screen: two triangles.
constexpr EffectDesc Card(int32_t vertexSource, int32_t fragmentSource) {
    return Draw(vertexSource, fragmentSource, Overlay, GL_TRIANGLES, 6, GL_LESS);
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
    // Pass 19: no surface but the land beyond the far plane, far depth, empty
    // lists.
    Bind(FullScreen(GbufferClearFragSource, WritesDepth, GL_ALWAYS), GBufferClearUniforms,
         GBufferClearSamplers, GBufferClearBlocks),
    // Pass 48: the view distance of every pixel; passes 49 and 50: the
    // G-buffer and the view distance at half size.
    Bind(FullScreen(FogLinearDepthFragSource, WriteColour), {}, LinearDepthSamplers, LinearDepthBlocks),
    Bind(FullScreen(FogHalfGbufferFragSource, WritesDepth, GL_ALWAYS), {}, HalfGBufferSamplers, {}),
    Bind(FullScreen(FogHalfDepthFragSource, WriteColour), {}, HalfDepthSamplers, {}),
    // Pass 10: the sky of the first frame; pass 51: the sky while it changes.
    Bind(FullScreen(SkySkyFragSource, Precompute | WriteColour), SkyFirstUniforms, SkyFirstSamplers,
         SkyFirstBlocks),
    Bind(FullScreen(SkySkyFragSource, WriteColour), SkyUniforms, SkySamplers, SkyBlocks),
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
    // Pass 5, before playback: the cloud cover whose shadows drift over the valley.
    FullScreen(CloudsCoverFragSource, Precompute | WriteColour),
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
    // Pass 80: the curtain coming down over the cut into the finale.
    Bind(FullScreen(OutputCurtainOverlayFragSource, Overlay), CurtainOverlayUniforms, {}, {}),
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
    // The light-mapped meshes (material 0), each with its own light map.
    LightMappedMesh(1100),
    LightMappedMesh(1200),
    LightMappedMesh(1300),
    LightMappedMesh(1400),
    LightMappedMesh(1700),
    Bind(MeshDraw(MeshLit1700VertSource, GbufferLit1700DewFragSource, GBufferWrite, Buffer1701Bytes, 2),
         Lit1700DewUniforms, Lit1700DewSamplers, Lit1700DewBlocks),
    LightMappedMesh(1750),
    LightMappedMesh(1800),
    LightMappedMesh(1900),
    LightMappedMesh(2000),
    LightMappedMesh(2100),
    LightMappedMesh(2200),
    LightMappedMesh(2300),
    LightMappedMesh(2400),
    LightMappedMesh(2500),
    LightMappedMesh(2600),
    LightMappedMesh(2700),
    LightMappedMesh(2800),
    LightMappedMesh(2900),
    LightMappedMesh(3000),
    LightMappedMesh(3100),
    LightMappedMesh(3200),
    LightMappedMesh(3300),
    LightMappedMesh(3400),
    // Meshes 1100, 1200 and 1300 seen from the sun, depth only.
    ShadowMesh(1100),
    ShadowMesh(1200),
    ShadowMesh(1300),
    // Mesh 1100 played by time, textured from the sprite array (material 3).
    Bind(MeshDraw(MeshTerrainTimedVertSource, GbufferArrayFragSource, GBufferWrite, Buffer1101Bytes, 2), {},
         ArraySamplers, TerrainTimedBlocks),
    // Mesh 1100 played by time, and the kerbs, lamp posts and guard rails,
    // seen from the sun, depth only.
    Bind(MeshDraw(MeshShadow1100TimedVertSource, MeshDepthOnlyFragSource, DepthOnly, Buffer1101Bytes, 2), {},
         {}, Shadow1100TimedBlocks),
    ShadowMesh(1400),
    ShadowMesh(3300),
    ShadowMesh(3400),
    // The motorbike: body (2 instances) and wheels (4), riding and standing.
    Bind(MeshDraw(MeshBikeBodyVertSource, GbufferBikeBodyFragSource, GBufferWrite, Buffer1501Bytes, 1, 2), {},
         BikeBodySamplers, BikeBodyBlocks),
    Bind(MeshDraw(MeshBikeWheelsVertSource, GbufferBikeWheelsFragSource, GBufferWrite, Buffer1601Bytes, 1, 4),
         {}, BikeWheelsSamplers, BikeWheelsBlocks),
    // The screen showing the video volume (material 5).
    Bind(MeshDraw(MeshScreenVertSource, GbufferScreenFragSource, GBufferWrite, Buffer1611Bytes, 1),
         ScreenUniforms, ScreenSamplers, ScreenBlocks),
    // The seven lanterns (material 2).
    Bind(MeshDraw(MeshLanternsVertSource, GbufferLanternsFragSource, GBufferWrite, Buffer3501Bytes, 32, 7),
         LanternsUniforms, LanternsSamplers, LanternsBlocks),
    // Flags and trees, looping once per 384 ticks and faster in the gusts (material 6).
    Bind(MeshDraw(MeshFlag3700VertSource, GbufferFlagFragSource, GBufferWrite, Buffer3701Bytes, 128),
         Flag3700Uniforms, FlagSamplers, Animated3700Blocks),
    Bind(MeshDraw(MeshFlag3702VertSource, GbufferFlagFragSource, GBufferWrite, Buffer3703Bytes, 128),
         Flag3702Uniforms, FlagSamplers, Animated3702Blocks),
    Bind(MeshDraw(MeshTree3800VertSource, GbufferTreeFragSource, GBufferWrite, Buffer3801Bytes, 128),
         Tree3800Uniforms, TreeSamplers, Animated3800Blocks),
    Bind(MeshDraw(MeshTree3802VertSource, GbufferTreeFragSource, GBufferWrite, Buffer3803Bytes, 128),
         Tree3802Uniforms, TreeSamplers, Animated3802Blocks),
    // Transparent effects and the lighting (transparency/, lighting/).
    // Smoke from a chimney of the rest stop: 48 puffs of two triangles.
    Bind(Draw(TransparencySmokeVertSource, TransparencySmokeFragSource, Transparent, GL_TRIANGLES, 48 * 6,
              GL_LESS),
         SmokeUniforms, SmokeSamplers, SmokeBlocks),
    // Sparks and dust motes: the 256 sprites of the sprite list.
    Bind(Draw(TransparencySparksVertSource, TransparencySparksFragSource, Transparent, GL_TRIANGLES, 256 * 6,
              GL_LESS),
         SparksUniforms, SparksSamplers, SparksBlocks),
    // A glass wind screen on the forecourt: one pane.
    Bind(
        Draw(TransparencyGlassVertSource, TransparencyGlassFragSource, Transparent, GL_TRIANGLES, 6, GL_LESS),
        {}, {}, GlassBlocks),
    // The lit scene from the G-buffer, with overlay and transparency.
    Bind(FullScreen(LightingLightingFragSource, WritesDepth, GL_ALWAYS), {}, LightingSamplers,
         LightingBlocks),
    // Titles, credits and sprites (overlay/).
    // Pass 82: titles and credits on the screen, two triangles per sprite.
    Bind(
        Instanced(Draw(OverlaySpritesVertSource, OverlaySpritesFragSource, Overlay, GL_TRIANGLES, 6, GL_LESS),
                  SpriteCount),
        {}, SpriteOverlaySamplers, {}),
    // The same sprites, titles rising into place.
    Bind(Instanced(
             Draw(OverlaySpritesRiseVertSource, OverlaySpritesFragSource, Overlay, GL_TRIANGLES, 6, GL_LESS),
             SpriteCount),
         {}, SpriteRiseSamplers, {}),
    // Captions settling from a little larger.
    Bind(Instanced(Draw(OverlaySpritesSettleVertSource, OverlaySpritesFragSource, Overlay, GL_TRIANGLES, 6,
                        GL_LESS),
                   SpriteCount),
         {}, SpriteSettleSamplers, {}),
    // Distances and tempo pulsing with the beat.
    Bind(Instanced(
             Draw(OverlaySpritesVertSource, OverlaySpritesBeatFragSource, Overlay, GL_TRIANGLES, 6, GL_LESS),
             SpriteCount),
         {}, SpriteBeatSamplers, {}),
    // The finale's lines in warm light.
    Bind(Instanced(
             Draw(OverlaySpritesVertSource, OverlaySpritesDuskFragSource, Overlay, GL_TRIANGLES, 6, GL_LESS),
             SpriteCount),
         {}, SpriteDuskSamplers, {}),
    // Light shafts and lamp halos (passes 53-57, shafts/).
    // Pass 53: the sky near the sun at half size, where no surface hides it.
    Bind(FullScreen(ShaftsSunMaskFragSource, WriteColour), SunMaskUniforms, SunMaskSamplers, SunMaskBlocks),
    // Pass 54: that mask streamed towards the sun's place on the screen.
    Bind(FullScreen(ShaftsRadialBlurFragSource, WriteColour), ShaftBlurUniforms, ShaftBlurSamplers,
         ShaftBlurBlocks),
    // Pass 55: a halo around every street lamp's head, two triangles each.
    Bind(Instanced(Draw(ShaftsHalosVertSource, ShaftsHalosFragSource, EffectFlags::Blend | WriteColour,
                        GL_TRIANGLES, 6, GL_LESS),
                   StreetLampCount),
         LampHaloUniforms, LampHaloSamplers, LampHaloBlocks),
    // Pass 55 at night: the halos with a streak through every lamp.
    Bind(Instanced(Draw(ShaftsHalosVertSource, ShaftsHalosNightFragSource, EffectFlags::Blend | WriteColour,
                        GL_TRIANGLES, 6, GL_LESS),
                   StreetLampCount),
         LampHaloNightUniforms, LampHaloNightSamplers, LampHaloNightBlocks),
    // Pass 56: shafts and halos as the overlay of the lit scene.
    Bind(FullScreen(ShaftsOverlayFragSource, WriteColour), {}, ShaftOverlaySamplers, {}),
    // The riding motorbike by day (daylight/).
    // Pass 57: the sun and the sky on the riding motorbike, over the overlay.
    Bind(FullScreen(DaylightVehicleFragSource, Overlay), VehicleDaylightUniforms, VehicleDaylightSamplers,
         VehicleDaylightBlocks),
    // Tables drawn before playback, and the night's dazzle.
    // Pass 6: the street lamps' flicker, read by the halos.
    FullScreen(ShaftsFlickerTableFragSource, Precompute | WriteColour),
    // Pass 7: detail maps of grass, asphalt and rock, read by the near ground.
    FullScreen(GbufferDetailTexturesFragSource, Precompute | WriteColour),
    // Pass 9: the panorama the vehicle's lacquer mirrors.
    FullScreen(DaylightProbeFragSource, Precompute | WriteColour),
    // Pass 60: the bright texels of the night, lamps and lanterns.
    Bind(Compute(DazzleCountNightCompSource, WriteColour, 128, 128), {}, DazzleCountNightSamplers,
         DazzleCountNightBlocks),
    // The rest stop's sign (sign/).
    // Passes 12-15, before playback: the canvas's four panels, each in its quadrant.
    FullScreen(SignValleyFragSource, Precompute | WriteColour),
    FullScreen(SignEmblemFragSource, Precompute | WriteColour),
    Bind(FullScreen(SignTitleFragSource, Precompute | WriteColour), {}, SignTitleSamplers, {}),
    FullScreen(SignTubesFragSource, Precompute | WriteColour),
    // Pass 11: the bulb band across the canvas, two triangles.
    Draw(SignTickerVertSource, SignTickerFragSource, WriteColour, GL_TRIANGLES, 6, GL_LESS),
    // Passes 16 and 17: the neon lit by the beat, its glow from coarse mips.
    Bind(FullScreen(SignNeonFragSource, WriteColour), SignNeonUniforms, SignNeonSamplers, {}),
    Bind(FullScreen(SignGlowFragSource, WriteColour), {}, SignGlowSamplers, {}),
    // Pass 45: the board in the world (material 5, as the screen).
    Bind(MeshDraw(SignBoardVertSource, SignBoardFragSource, GBufferWrite, Buffer1611Bytes, 1),
         SignBoardUniforms, SignBoardSamplers, SignBoardBlocks),
    // Images over the show (overlay/).
    // Pass 81: the title card in the opening, a section card as each of six
    // sections begins, the road's height profile as the ride starts, the
    // place plates along the bottom as the camera reaches those places.
    Bind(Card(OverlayPictureVertSource, OverlayTitleCardFragSource), TitleCardUniforms, TitleCardSamplers,
         {}),
    Bind(Card(OverlayPictureVertSource, OverlaySectionCardFragSource), SectionCardUniforms,
         SectionCardSamplers, {}),
    Bind(Card(OverlayPictureVertSource, OverlayRouteFragSource), RouteCardUniforms, RouteCardSamplers, {}),
    Bind(Card(OverlayPlateVertSource, OverlayRestStopPlateFragSource), RestStopPlateUniforms,
         RestStopPlateSamplers, {}),
    Bind(Card(OverlayPlateVertSource, OverlayPassPlateFragSource), PassPlateUniforms, PassPlateSamplers, {}),
    // Pass 83: nightfall in the upper right, beside the credits.
    Bind(Card(OverlayInsetVertSource, OverlayNightfallFragSource), NightfallUniforms, NightfallSamplers, {}),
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
