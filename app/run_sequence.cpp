#include "app/run_sequence.h"

#include "app/display.h"
#include "app/gl_api.h"
#include "app/render_settings.h"
#include "app/setup_dialog.h"
#include "platform/platform.h"

void RunIntro() {
    RunSetupDialog();
    OpenDisplayAndContext(Settings);

    for (;;) {
        if (PumpMessages()) {
            PlatformExitProcess();
        }
        glViewport(0, 0, Settings.modeWidth, Settings.modeHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PlatformPresent();
    }
}
