#include "tests/support/load_demo_show.h"

#include "animation/camera.h"
#include "app/load_content.h"
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/render_settings.h"

#include <cstring>

namespace {

// The resource tables as linked, before any build wrote sizes and names.
struct PristineTables {
    RenderTargetDesc targets[demo::RenderTargetCount];
    StorageBufferDesc buffers[demo::StorageBufferCount];
};

PristineTables Pristine;
bool Loaded = false;

bool NoLoadingFrames(float, uint32_t, int32_t) {
    return false;
}

} // namespace

void LoadDemoShow(int32_t width, int32_t height, LoadingFrames showFrames) {
    if (!Loaded) {
        std::memcpy(Pristine.targets, demo::RenderTargetTable, sizeof Pristine.targets);
        std::memcpy(Pristine.buffers, demo::StorageBufferTable, sizeof Pristine.buffers);
    }
    std::memcpy(demo::RenderTargetTable, Pristine.targets, sizeof Pristine.targets);
    std::memcpy(demo::StorageBufferTable, Pristine.buffers, sizeof Pristine.buffers);
    for (const ClipDesc*& slot : demo::RunOnceSlots) {
        slot = nullptr;
    }
    Loaded = true;
    Content = DemoContent();
    Camera = InitialCameraState;
    Settings = DeriveRenderSettings({width, height, 60, false, 0, 4});
    LoadContent(showFrames != nullptr ? showFrames : NoLoadingFrames);
    ResetClockForPlayback();
}
