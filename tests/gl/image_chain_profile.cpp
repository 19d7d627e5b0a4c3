// Times each pass of the demo's image chain on the headless context at a
// given render size, on a scene with depth and bright spots (the bokeh's and
// the glow's costs hardly depend on the picture): every pass drawn `runs`
// times after one warm-up, each draw followed by glFinish, and the median and
// the spread (fastest, slowest) printed in milliseconds.
//   EGL_PLATFORM=surfaceless image_chain_profile [WIDTH HEIGHT [RUNS]]
#include "app/display.h"
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "effects/build_effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/egl_context.h"
#include "timeline/render_frame.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace demo;

// Shared by every clip built in main, each of which receives it with a length of 1.
constexpr int32_t Remap[] = {-1, 0, 1};

// One profiled pass: the label printed for it, the render target it draws into and the effect it
// runs.
struct Step {
    const char* name;
    RenderTargetIndex target;
    EffectIndex effect;
};

// Row p is the pass that RenderOnePass(p) draws in main, so the label printed for pass p names
// this row.
constexpr Step Steps[] = {
    {"67 circle of confusion (200)", Fbo200, CircleOfConfusionEffect},
    {"68 bokeh, first blur (201)", Fbo201, BokehFirstEffect},
    {"69 bokeh, second blur (202)", Fbo202, BokehSecondEffect},
    {"70 depth-of-field composite (203)", Fbo203, DepthOfFieldEffect},
    {"71 glow down, all levels (6)", Fbo6, GlowDownEffect},
    {"72 glow up, all levels (7)", Fbo7, GlowUpEffect},
    {"73 glare, first pass (10)", Fbo10, GlareFirstEffect},
    {"74 glare, second pass (11)", Fbo11, GlareSecondEffect},
    {"75 lens and tone composite (3)", Fbo3, ToneMapEffect},
    {"76 anti-aliasing (4)", Fbo4, AntiAliasEffect},
    {"78 grain and dither (2)", Fbo2, GrainEffect},
};
constexpr int StepCount = sizeof Steps / sizeof Steps[0];

// These are namespace-level arrays, so the pointers linking Data, Clips and Passes, and those
// stored in Content, stay valid for the whole run.
ClipData Data[StepCount];
ClipDesc Clips[StepCount];
PassDesc Passes[StepCount];
// Given to Content.runOnceMemory with one slot per pass and left zeroed.
const ClipDesc* RunOnce[StepCount];

// The frame callback handed to BuildEffect for every effect; it always returns false.
bool NoFrames(float, uint32_t, int32_t) {
    return false;
}

// Linear depth from 0.3 m to 60 m in bands and a scene with a few lamps.
void FillInputs(int width, int height) {
    // One float of depth per texel, and four floats (RGBA) of scene colour per texel.
    std::vector<float> depth(size_t(width) * size_t(height));
    std::vector<float> scene(depth.size() * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // Bands of 37 x 23 texels cycle through seven depths 10 m apart; for example x = 40, y
            // = 0 gives band 1 and a depth of 0.3 + 60 / 6 = 10.3.
            depth[i] = 0.3f + 60.0f * float((x / 37 + y / 23) % 7) / 6.0f;
            // A 3 x 3 lamp of value 30 every 97 columns and 61 rows, over a background that ramps
            // from 0.1 to 0.5 across the width.
            const bool lamp = (x % 97) < 3 && (y % 61) < 3;
            const float v = lamp ? 30.0f : 0.1f + 0.4f * float(x) / float(width);
            scene[4 * i] = v;
            scene[4 * i + 1] = v * 0.8f;
            scene[4 * i + 2] = 0.2f;
            scene[4 * i + 3] = 1.0f;
        }
    }
    // Both uploads write the whole width x height area at level 0, so they need the targets built
    // in main to be at least that large.
    glBindTexture(GL_TEXTURE_2D, Content.renderTargets[Fbo70].textures[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, Content.renderTargets[Fbo26].textures[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, scene.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

int main(int argc, char** argv) {
    // Width and height are read only when both are given; a lone WIDTH falls back to 640 x 360.
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 360;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
    if (!MakeHeadlessGlContextCurrent()) {
        std::fprintf(stderr, "no headless OpenGL 4.3 context\n");
        return 1;
    }
    SetDefaultGlState();
    Settings = RenderSettings{width, height, 60, 0, 0, 0, width, height, width, height, 0};
    Content = DemoContent();
    for (int i = 0; i < StepCount; ++i) {
        // Each step gets one clip and one pass that points at it; the pass stores its target as
        // the index plus 1.
        Data[i] = ClipData{&Effects[Steps[i].effect], {}, nullptr, 0, {}, Remap, 1, {}, nullptr};
        Clips[i] = ClipDesc{0, 1 << 20, {}, &Data[i]};
        Passes[i] = PassDesc{Steps[i].target + 1, 0, &Clips[i], 1, {}};
    }
    Content.passes = Passes;
    Content.passCount = StepCount;
    Content.runOnceMemory = RunOnce;
    // Besides the step targets, this list includes Fbo70 and Fbo26, which FillInputs writes into
    // before any pass runs.
    for (RenderTargetIndex t : {Fbo2, Fbo3, Fbo4, Fbo6, Fbo7, Fbo10, Fbo11, Fbo26, Fbo43, Fbo70, Fbo200,
                                Fbo201, Fbo202, Fbo203, Fbo500, Fbo501}) {
        BuildRenderTarget(t);
    }
    BuildStorageBuffer(Ssbo1);
    for (const Step& s : Steps) {
        BuildEffect(s.effect, NoFrames);
    }
    // This must come after BuildRenderTarget, because it writes into those targets' textures.
    FillInputs(width, height);
    PlaybackClock = PlaybackClockState{1.0, 75.2, 1.0 / 60.0, 59.0 / 60.0, 1};
    std::printf("image chain at %d x %d, %d runs per pass (ms: median [fastest, slowest])\n", width, height,
                runs);
    double total = 0;
    for (int p = 0; p < StepCount; ++p) {
        std::vector<double> ms;
        // There are runs + 1 draws; the first is dropped, so ms ends up with exactly `runs`
        // entries.
        for (int r = 0; r <= runs; ++r) {
            // Finishing before the start time keeps earlier queued GPU work out of the
            // measurement; finishing after the draw makes the pass's own GPU work count.
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            RenderOnePass(p);
            glFinish();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (r > 0) { // the first draw warms up the program
                ms.push_back(took.count());
            }
        }
        std::sort(ms.begin(), ms.end());
        // With 9 runs this takes sorted index 4, the fifth of nine; with an even count it takes
        // the upper of the two middle values.
        const double median = ms[ms.size() / 2];
        total += median;
        std::printf("%-36s %8.2f [%.2f, %.2f]\n", Steps[p].name, median, ms.front(), ms.back());
    }
    std::printf("%-36s %8.2f\n", "sum of medians", total);
    return 0;
}
