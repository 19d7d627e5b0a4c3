#include "tests/support/load_starter_show.h"

#include "animation/camera.h"
#include "app/load_content.h"
#include "audio/playback_clock.h"
#include "content/starter/tables.h"
#include "core/render_settings.h"

#include <cstring>

namespace {

// The resource tables as linked, before any build wrote sizes and names.
struct PristineTables {
    RenderTargetDesc targets[starter::RenderTargetCount];
    StorageBufferDesc buffers[starter::StorageBufferCount];
};

PristineTables Pristine;
bool Loaded = false;

bool NoLoadingFrames(float, uint32_t, int32_t) {
    return false;
}

} // namespace

void RestoreStarterShow() {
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
    Content = StarterContent();
    Camera = InitialCameraState;
}

void LoadStarterShow(int32_t width, int32_t height) {
    RestoreStarterShow();
    Settings = DeriveRenderSettings({width, height, 60, false, 0, 4});
    LoadContent(NoLoadingFrames);
    ResetClockForPlayback();
}
