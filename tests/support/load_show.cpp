/*
 * Loads a show's content tables for tests after putting back the descriptors that an earlier load
 * overwrote. RestoreShow keeps, for each show, copies of its render-target and storage-buffer
 * tables taken the first time it sees them. LoadShow runs restore, render settings, content
 * loading and clock reset, in that order.
 */
#include "tests/support/load_show.h"

#include "animation/camera.h"
#include "app/load_content.h"
#include "audio/playback_clock.h"
#include "core/render_settings.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"

#include <algorithm>
#include <vector>

namespace {

// A show's resource tables as linked, before any build wrote sizes and names.
struct PristineTables {
    // The show's render-target table address is the key that identifies it.
    const RenderTargetDesc* targets;
    std::vector<RenderTargetDesc> targetCopies;
    std::vector<StorageBufferDesc> bufferCopies;
};

// This lives for the whole process, so later loads find the copies taken before the first build.
std::vector<PristineTables> Pristine;

bool NoLoadingFrames(float, uint32_t, int32_t) {
    return false;
}

} // namespace

void RestoreShow(const ContentTables& show) {
    // The first call for a table takes the copies, so that call must come before any load has
    // written to these tables.
    auto found = std::find_if(Pristine.begin(), Pristine.end(),
                              [&](const PristineTables& p) { return p.targets == show.renderTargets; });
    if (found == Pristine.end()) {
        Pristine.push_back({show.renderTargets,
                            {show.renderTargets, show.renderTargets + show.renderTargetCount},
                            {show.storageBuffers, show.storageBuffers + show.storageBufferCount}});
        found = Pristine.end() - 1;
    }
    std::copy(found->targetCopies.begin(), found->targetCopies.end(), show.renderTargets);
    std::copy(found->bufferCopies.begin(), found->bufferCopies.end(), show.storageBuffers);
    // Clears one run-once pointer per pass, so no pass keeps the run-once memory of an earlier
    // load.
    std::fill(show.runOnceMemory, show.runOnceMemory + show.passCount, nullptr);
    Content = show;
    Camera = InitialCameraState;
}

void LoadShow(const ContentTables& show, int32_t width, int32_t height, LoadingFrames showFrames) {
    RestoreShow(show);
    Settings = DeriveRenderSettings({width, height, 60, false, 0, 4});
    // LoadContent always gets a callback; when none is given, the stub returns false on every
    // call.
    LoadContent(showFrames != nullptr ? showFrames : NoLoadingFrames);
    ResetClockForPlayback();
}
