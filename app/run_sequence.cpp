#include "app/run_sequence.h"

#include "app/display.h"
#include "app/load_content.h"
#include "app/loading_screen.h"
#include "app/setup_dialog.h"
#include "audio/playback_clock.h"
#include "audio/soundtrack.h"
#include "core/gl_api.h"
#include "core/render_settings.h"
#include "platform/platform.h"
#include "timeline/render_frame.h"

void RunIntro() {
    RunSetupDialog();
    OpenDisplayAndContext(Settings);
    BuildLoadingBar();
    if (LoadContent(ShowLoadingFrames)) {
        PlatformExitProcess();
    }

    if (Gl.wglSwapIntervalEXT != nullptr && Settings.swapInterval >= -1) {
        Gl.wglSwapIntervalEXT(Settings.swapInterval);
    }
    ResetClockForPlayback();
    StartSoundtrackPlayback();

    // The audio device is the only clock: no timer, no sleep; the pace comes
    // from presenting under the chosen swap interval.
    do {
        if (PlatformPumpMessages() || !UpdateClockFromDevice()) {
            PlatformExitProcess();
        }
        RenderFrame();
        PlatformPresent();
    } while (PlaybackContinues(PlaybackClock));
    PlatformExitProcess();
}
