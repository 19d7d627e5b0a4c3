// The demo after a seek shows, bit for bit, the frame a whole run at the
// same frame rate shows at that tick: a few ticks over the sections whose
// state reaches back (the sky kept from the dawn, the still view's held
// camera and the sign's bulb band, the ride, the finale's neon), each seek
// starting where playback or another seek left the state. At 2 frames per
// second the whole run to the finale is about 380 frames.
#include "app/display.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "tests/support/seek_check.h"

#include <string>

namespace {

constexpr int Width = 320;
constexpr int Height = 180;
constexpr int Fps = 2;

class DemoSeek : public GlTest {};

TEST_F(DemoSeek, GivesTheFrameAWholeRunShowsAtTicksInEverySection) {
    ResetFakePlatform();
    SetDefaultGlState();
    LoadDemoShow(Width, Height);
    const std::vector<double> ticks = {600, 2500, 4100, 5400, 6500, 10000, 14100};
    for (const SeekCheck& c : CheckSeeksAgainstWholeRun(ticks, Fps, Width, Height, "seek_demo")) {
        SCOPED_TRACE("tick " + std::to_string(c.ticks) + ", frame " + std::to_string(c.frame));
        EXPECT_EQ(c.pixelsDiffering, 0) << "the seek's frame differs from the whole run's";
    }
}

} // namespace
