/*
 * Loads the starter show at a given render size. The resource tables are reset to their linked
 * values, the engine's settings, content and camera are set, and every target, buffer and effect
 * is built. One precomputation frame is then rendered, its mipmaps are refreshed, and the clock is
 * reset for playback.
 */
#include "content/starter/load_show.h"

#include "animation/camera.h"
#include "app/render_settings.h"
#include "audio/playback_clock.h"
#include "content/starter/tables.h"
#include "effects/build_effect.h"
#include "timeline/render_frame.h"

#include <cstring>

namespace {

// The resource tables as linked, before any build wrote sizes and names.
struct PristineTables {
    RenderTargetDesc targets[starter::RenderTargetCount];
    StorageBufferDesc buffers[starter::StorageBufferCount];
};

// Copy of the tables taken on the first call and restored on every call.
PristineTables Pristine;
bool Loaded = false;

} // namespace

void LoadStarterShow(int32_t width, int32_t height) {
    // Only the first call copies, while the tables still hold their linked values. Later calls
    // would otherwise copy sizes and names written by the previous build.
    if (!Loaded) {
        std::memcpy(Pristine.targets, starter::RenderTargetTable, sizeof Pristine.targets);
        std::memcpy(Pristine.buffers, starter::StorageBufferTable, sizeof Pristine.buffers);
    }
    std::memcpy(starter::RenderTargetTable, Pristine.targets, sizeof Pristine.targets);
    std::memcpy(starter::StorageBufferTable, Pristine.buffers, sizeof Pristine.buffers);
    for (const ClipDesc*& slot : starter::RunOnceSlots) {
        slot = nullptr;
    }
    Loaded = true;

    Settings = DeriveRenderSettings({width, height, 60, false, 0, 4});
    Content = StarterContent();
    Camera = InitialCameraState;
    for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
        BuildRenderTarget(i);
    }
    for (int32_t i = 0; i < Content.storageBufferCount; ++i) {
        BuildStorageBuffer(i);
    }
    for (int32_t i = 0; i < Content.effectCount; ++i) {
        BuildEffect(i);
    }
    // The precomputation frame draws the noise fields. The mipmaps are refreshed after that frame
    // so the mipmapped targets match what was just drawn.
    SetPrecomputationClock();
    RenderFrame();
    RefreshGeneratedMipmaps();
    ResetClockForPlayback();
}
