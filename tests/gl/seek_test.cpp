// A seek leaves the engine as a whole run leaves it: after a seek to a tick,
// the frame equals, bit for bit, the frame a whole run at the same frame rate
// shows there. The starter show at 21 ticks over every section (its camera
// holds through the still view, its noise field is drawn once before
// playback); each seek starts where playback or another seek left the state.
#include "app/display.h"
#include "app/frame_range.h"
#include "app/seek.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_starter_show.h"
#include "tests/support/seek_check.h"

#include <string>

namespace {

constexpr int Width = 320;
constexpr int Height = 180;
constexpr int Fps = 8;

class Seek : public GlTest {};

TEST_F(Seek, GivesTheFrameAWholeRunShowsAtEveryTickOfTheStarterShow) {
    ResetFakePlatform();
    SetDefaultGlState();
    LoadStarterShow(Width, Height);
    // Section starts and the frames around them, the still view where the
    // camera holds, and the last frames before black.
    const std::vector<double> ticks = {0,    1,    100,  1535, 1536, 2400, 3455,  3456,  4000,  5375, 5376,
                                       5500, 5664, 6048, 7000, 7675, 9000, 13056, 14000, 15800, 16127};
    for (const SeekCheck& c : CheckSeeksAgainstWholeRun(ticks, Fps, Width, Height, "seek_starter")) {
        SCOPED_TRACE("tick " + std::to_string(c.ticks) + ", frame " + std::to_string(c.frame));
        EXPECT_EQ(c.pixelsDiffering, 0) << "the seek's frame differs from the whole run's";
        // Seeking renders a handful of frames, not all those before.
        EXPECT_LE(c.framesRendered, 12);
    }
}

} // namespace
