#pragma once
// The starter show's tables, split over a few files; each index enum names
// the rows of one table so that tables refer to each other by name.

#include "animation/uniform_track.h"
#include "content/starter/glider_mesh.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"

#include <cstdint>

namespace starter {

enum RenderTargetIndex : int32_t {
    NoiseFieldTarget, // tileable noise fields, drawn once
    SceneTarget,      // the lit scene in HDR, with a depth texture
    BrightTarget,     // the glow's source with generated mipmaps
    GlowTarget,       // the glow pyramid, drawn level by level from coarse to fine
    CoarseTarget,     // how far the landscape's rays get, marched at low resolution
    RenderTargetCount
};

enum StorageBufferIndex : int32_t {
    CameraBuffer,        // the camera block
    VehicleVertexBuffer, // the glider's vertex records
    VehicleFrameBuffer,  // the glider's frame table and index lists
    EmberBuffer,         // particles, rewritten every frame
    StorageBufferCount
};

enum EffectIndex : int32_t {
    CameraCopyEffect,
    CameraDeriveEffect,
    NoiseFieldEffect,
    EmbersUpdateEffect,
    TerrainCoarseEffect,
    TerrainEffect,
    VehicleEffect,
    EmbersEffect,
    BrightPassEffect,
    GlowPyramidEffect,
    CompositeEffect,
    EffectCount
};

enum PassIndex : int32_t {
    CameraPass,
    CameraCopyPass,
    CameraDerivePass,
    NoiseFieldPass,
    EmbersUpdatePass,
    CoarsePass,
    ScenePass,
    BrightPass,
    GlowPass,
    ScreenPass,
    PassCount
};

inline constexpr int32_t EmberCount = 512;

extern RenderTargetDesc RenderTargetTable[RenderTargetCount];
extern StorageBufferDesc StorageBufferTable[StorageBufferCount];
extern EffectDesc Effects[EffectCount];
extern EffectDesc* const EffectTable[EffectCount];
extern PassDesc PassTable[PassCount];
extern ClipData* const ClipDataEntries[];
extern const int32_t ClipDataEntryCount;
extern const ClipDesc* RunOnceSlots[PassCount];

} // namespace starter

// The starter show as the engine sees it.
ContentTables StarterContent();
