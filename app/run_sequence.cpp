#include "app/run_sequence.h"

#include "app/content_tables.h"
#include "app/display.h"
#include "app/gl_api.h"
#include "app/loading_screen.h"
#include "app/render_settings.h"
#include "app/setup_dialog.h"
#include "audio/playback_clock.h"
#include "audio/soundtrack.h"
#include "effects/build_effect.h"
#include "platform/platform.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "timeline/render_frame.h"

namespace {

void ShowLoadingFramesOrStop(float progress, int32_t frames) {
    if (ShowLoadingFrames(progress, 0, frames)) {
        PlatformExitProcess();
    }
}

// Builds every GPU resource and effect behind the loading bar, then runs the
// precomputation frame and unpacks the soundtrack.
void Load() {
    BuildLoadingBar();
    ShowLoadingFramesOrStop(0.0f, 2);

    const int32_t targets = Content.renderTargetCount;
    for (int32_t i = 0; i < targets; ++i) {
        BuildRenderTarget(i);
        ShowLoadingFramesOrStop(static_cast<float>(i) / static_cast<float>(targets) * 0.0625f, 1);
    }
    ShowLoadingFramesOrStop(0.0625f, 2);

    const int32_t buffers = Content.storageBufferCount;
    for (int32_t k = 0; k < buffers; ++k) {
        BuildStorageBuffer(k);
        ShowLoadingFramesOrStop(0.0625f + static_cast<float>(k) / static_cast<float>(buffers) * 0.0625f, 1);
    }
    ShowLoadingFramesOrStop(0.125f, 2);

    for (int32_t j = 0; j < Content.effectCount; ++j) {
        if (BuildEffect(j)) {
            PlatformExitProcess();
        }
    }
    ShowLoadingFramesOrStop(0.8f, 2);

    SetPrecomputationClock();
    RenderFrame();
    RefreshGeneratedMipmaps();
    ShowLoadingFramesOrStop(0.85f, 2);

    UnpackSoundtrack(Content.soundtrackStream, Content.soundtrackPackedSize);
    ShowLoadingFramesOrStop(1.0f, 2);
}

} // namespace

void RunIntro() {
    RunSetupDialog();
    OpenDisplayAndContext(Settings);
    Load();

    if (Gl.wglSwapIntervalEXT != nullptr && Settings.swapInterval >= -1) {
        Gl.wglSwapIntervalEXT(Settings.swapInterval);
    }
    ResetClockForPlayback();
    StartSoundtrackPlayback();

    // The audio device is the only clock: no timer, no sleep; the pace comes
    // from presenting under the chosen swap interval.
    do {
        if (PumpMessages() || !UpdateClockFromDevice()) {
            PlatformExitProcess();
        }
        RenderFrame();
        PlatformPresent();
    } while (PlaybackContinues(PlaybackClock));
    PlatformExitProcess();
}
