// capture's frame arithmetic and command line: which sample position each
// video frame shows, which frames a tick range holds, and what a command line
// asks for.
#include "app/frame_range.h"
#include "audio/playback_clock.h"
#include "tools/capture/capture_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Infinity as the end tick asks for everything up to the end of the show.
constexpr double ShowEnd = std::numeric_limits<double>::infinity();

struct SampleCase {
    int64_t frame;
    int32_t fps;
    uint32_t sample;
};

TEST(CaptureFrames, FrameNShowsTheRoundedSamplePosition) {
    // The sample is frame x 44100 / fps, rounded to nearest with halves going up: 1 x 44100 / 24 =
    // 1837.5 gives 1838, 44100 / 7 = 6300, and 13400 x 735 = 9849000.
    const SampleCase cases[] = {
        {0, 60, 0},    {1, 60, 735},  {2, 30, 2940},        {1, 24, 1838}, // 1837.5 rounds up
        {3, 24, 5513},                                                     // 5512.5
        {1, 7, 6300},  {1, 1, 44100}, {13400, 60, 9849000},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " at " + std::to_string(c.fps) + " fps");
        EXPECT_EQ(SampleOfFrame(c.frame, c.fps), c.sample);
    }
}

struct TickCase {
    double ticks;
    int32_t fps;
    int64_t frame;
};

TEST(CaptureFrames, ATickIsShownFirstByTheFirstFrameAtOrAfterIt) {
    // Forty frames of 1470 samples each (44100 / 30) is exactly the tick of frame 40. That tick
    // maps to frame 40, and the next double above it maps to frame 41.
    const double frame40 = TicksOfSample(40 * 1470);
    // Past the end, the result is capped at the show's frame count: 6700 at 30 fps, which matches
    // 13400 at 60 fps below.
    const TickCase cases[] = {
        {0.0, 30, 0},      {75.0, 30, 30}, // frame 29 shows 74.8, frame 30 75.2
        {100.0, 30, 40},                   // frame 39 shows 97.8, frame 40 100.3
        {frame40, 30, 40}, {std::nextafter(frame40, 1e9), 30, 41},
        {150.0, 30, 60},   {75.2, 60, 60},
        {1e12, 30, 6700}, // past the end: the show's frame count
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE("tick " + std::to_string(c.ticks) + " at " + std::to_string(c.fps) + " fps");
        EXPECT_EQ(FirstFrameAtOrAfter(c.ticks, c.fps), c.frame);
    }
}

struct RangeCase {
    const char* what;
    double from;
    double to;
    int32_t fps;
    FrameRange range;
};

TEST(CaptureFrames, ARangeHoldsTheFramesAndSoundBetweenItsTicks) {
    // end is the first frame at or after the end tick, so a range is half-open. For example, 75 to
    // 150 at 30 fps gives frames 30 to 60 and samples 30 x 1470 = 44100 to 60 x 1470 = 88200.
    const RangeCase cases[] = {
        // The last frame starts before the sound ends.
        {"whole show at 60 fps", 0.0, ShowEnd, 60, {0, 13400, 0, SoundtrackFrames}},
        {"whole show at 30 fps", 0.0, ShowEnd, 30, {0, 6700, 0, SoundtrackFrames}},
        {"two seconds", 0.0, 150.0, 30, {0, 60, 0, 88200}},
        {"from the middle", 75.0, 150.0, 30, {30, 60, 44100, 88200}},
        {"a range past the end", 20000.0, 30000.0, 30, {6700, 6700, SoundtrackFrames, SoundtrackFrames}},
        // Frame 6699 (tick 16792.2) shows 773 samples of sound, not 1470.
        {"a range over the end", 16790.0, ShowEnd, 30, {6699, 6700, 6699 * 1470, SoundtrackFrames}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameRange r = FramesBetween(c.from, c.to, c.fps);
        EXPECT_EQ(r.first, c.range.first);
        EXPECT_EQ(r.end, c.range.end);
        EXPECT_EQ(r.firstSample, c.range.firstSample);
        EXPECT_EQ(r.endSample, c.range.endSample);
    }
}

CaptureOptions Parse(std::vector<const char*> args) {
    // The parser is given an argv whose first entry is a program name, as main would pass it.
    args.insert(args.begin(), "capture");
    CaptureOptions options;
    std::string error;
    // A failed parse fails the test with the parser's message, and the options come back as they
    // were before parsing.
    EXPECT_TRUE(ParseCaptureOptions(static_cast<int>(args.size()), args.data(), &options, &error)) << error;
    return options;
}

TEST(CaptureOptions, DefaultsAreTheDialogsDefaultsAt1280x720And60Fps) {
    // Quality names map to indices: the default is 4, while "ultra++" gives 6 and "Overkill" gives
    // 8 below.
    const CaptureOptions o = Parse({"out.mp4"});
    EXPECT_EQ(o.mode, CaptureMode::Video);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.qualityIndex, 4);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.fromTicks, 0.0);
    EXPECT_EQ(o.toTicks, ShowEnd);
    EXPECT_EQ(o.audio, AudioCodec::Aac);
    EXPECT_EQ(o.output, "out.mp4");
}

TEST(CaptureOptions, EveryOptionReachesItsField) {
    const CaptureOptions o =
        Parse({"--size", "640x360", "--quality", "ultra++", "--fps", "24", "--from", "10.5", "--to", "20",
               "--crf", "0", "--preset", "slow", "--audio", "pcm", "--profile", "--timing", "clip.mkv"});
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.qualityIndex, 6);
    EXPECT_EQ(o.fps, 24);
    EXPECT_EQ(o.fromTicks, 10.5);
    EXPECT_EQ(o.toTicks, 20.0);
    EXPECT_EQ(o.crf, 0);
    EXPECT_EQ(o.preset, "slow");
    EXPECT_EQ(o.audio, AudioCodec::Pcm);
    EXPECT_TRUE(o.profile);
    EXPECT_TRUE(o.timing);
    EXPECT_EQ(o.output, "clip.mkv");

    // --still switches the mode and takes its tick; the output name comes after the options.
    const CaptureOptions still = Parse({"--still", "300", "--quality", "Overkill", "frame.png"});
    EXPECT_EQ(still.mode, CaptureMode::Still);
    EXPECT_EQ(still.stillTicks, 300.0);
    EXPECT_EQ(still.qualityIndex, 8);
    // --render-only parses with no output name at all.
    EXPECT_EQ(Parse({"--render-only", "--to", "5"}).mode, CaptureMode::RenderOnly);
}

} // namespace
