/*
 * Checks the playback clock, one shared global state that UpdatePlaybackClock fills from a sample
 * position. The state holds seconds at 44100 frames per second, ticks at 44100 / SamplesPerTick =
 * 75.2 per second, and the step since the previous update. PlaybackContinues stops at
 * SoundtrackFrames and on NaN seconds. SetPrecomputationClock, then ResetClockForPlayback, prepare
 * the state before the first playback frame, and NextFrameCounter wraps a 24-bit count.
 */
#include "audio/playback_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One sample position with the seconds and ticks it must give, the tolerance for the ticks, and
// whether playback still continues there.
struct PositionCase {
    uint32_t position;
    double seconds;
    double ticks;
    double ticksTolerance;
    bool continues;
};

TEST(PlaybackClock, PositionGivesSecondsTicksAndWhetherPlaybackGoesOn) {
    // The tolerance is zero where the expected ticks are the same quotient by SamplesPerTick, and
    // 1e-10 for the literal 75.2; the last two rows sit at and past the soundtrack's end.
    const PositionCase cases[] = {
        {0, 0.0, 0.0, 0.0, true},
        {44100, 1.0, 75.2, 1e-10, true},
        {SoundtrackFrames - 1, (SoundtrackFrames - 1) / 44100.0, (SoundtrackFrames - 1) / SamplesPerTick, 0.0,
         true},
        {SoundtrackFrames, SoundtrackFrames / 44100.0, SoundtrackFrames / SamplesPerTick, 0.0, false},
        // The count is unsigned: the top of its range must not turn negative.
        {0xFFFFFFFFu, 4294967295.0 / 44100.0, 4294967295.0 / SamplesPerTick, 0.0, false},
    };
    for (const PositionCase& c : cases) {
        // Each case starts from a default state, so no earlier update feeds into it.
        PlaybackClock = PlaybackClockState{};
        UpdatePlaybackClock(c.position);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(PlaybackClock.seconds, c.seconds);
        EXPECT_NEAR(PlaybackClock.ticks, c.ticks, c.ticksTolerance);
        EXPECT_EQ(PlaybackContinues(PlaybackClock), c.continues);
    }
}

// SamplesPerTick is 44100 / 75.2, about 586.44 frames, so frame 586 gives about 0.9993 ticks and
// frame 587 about 1.0010.
TEST(PlaybackClock, TickBoundaryFallsBetweenSampleFrames586And587) {
    UpdatePlaybackClock(586);
    EXPECT_LT(PlaybackClock.ticks, 1.0);
    EXPECT_GT(PlaybackClock.ticks, 0.999);
    UpdatePlaybackClock(587);
    EXPECT_GT(PlaybackClock.ticks, 1.0);
    EXPECT_LT(PlaybackClock.ticks, 1.001);
}

// Steps may go backwards: 22050 after 44100 gives -0.5 s, and 88200 after 22050 gives 66150 /
// 44100 = 1.5 s.
TEST(PlaybackClock, DeltaIsTheStepSinceThePreviousUpdate) {
    ResetClockForPlayback();
    const struct {
        uint32_t position;
        double delta;
    } steps[] = {{0, 0.0}, {44100, 1.0}, {44100, 0.0}, {22050, -0.5}, {88200, 1.5}};
    for (const auto& step : steps) {
        UpdatePlaybackClock(step.position);
        SCOPED_TRACE(step.position);
        EXPECT_EQ(PlaybackClock.deltaSeconds, step.delta);
        EXPECT_EQ(PlaybackClock.previousSeconds, PlaybackClock.seconds);
    }
}

TEST(PlaybackClock, UpdateLeavesTheFrameCounterAlone) {
    PlaybackClock.frameCounter = 1234;
    UpdatePlaybackClock(5000);
    EXPECT_EQ(PlaybackClock.frameCounter, 1234u);
}

TEST(PlaybackClock, PrecomputationFrameThenPlaybackStartsFromFrameZero) {
    // Starts from a state with nonzero fields, so each expectation below shows a reset and not a
    // leftover default.
    PlaybackClock = PlaybackClockState{3.0, 225.6, 0.5, 2.5, 77};
    SetPrecomputationClock();
    EXPECT_EQ(PlaybackClock.seconds, 0.0);
    EXPECT_EQ(PlaybackClock.ticks, -1.0);
    EXPECT_EQ(PlaybackClock.deltaSeconds, 0.0);
    EXPECT_EQ(PlaybackClock.previousSeconds, 0.0);
    EXPECT_EQ(PlaybackClock.frameCounter, 0u);

    // The precomputation frame leaves the counter at 1 and playback resets it;
    // the first playback frame's step is its whole position.
    PlaybackClock.frameCounter = NextFrameCounter(PlaybackClock.frameCounter);
    ResetClockForPlayback();
    UpdatePlaybackClock(4410);
    EXPECT_EQ(PlaybackClock.frameCounter, 0u);
    EXPECT_EQ(PlaybackClock.deltaSeconds, 0.1);
}

// 16777215 is 2^24 - 1, the last count before the wrap.
TEST(PlaybackClock, FrameCounterWrapsAfter24Bits) {
    EXPECT_EQ(NextFrameCounter(0), 1u);
    EXPECT_EQ(NextFrameCounter(16777214), 16777215u);
    EXPECT_EQ(NextFrameCounter(16777215), 0u);
}

// The soundtrack lasts about 223.3 s, and the end of playback must fall inside its last frame
// interval, within 1e-9 s of the end.
TEST(PlaybackClock, ConstantsDescribeTheSoundtrack) {
    EXPECT_EQ(SoundtrackFrames, 9848303u);
    EXPECT_NEAR(44100.0 / SamplesPerTick, 75.2, 1e-10);
    const double soundtrackSeconds = SoundtrackFrames / 44100.0;
    EXPECT_LT(PlaybackEndSeconds, soundtrackSeconds);
    EXPECT_LT(soundtrackSeconds - PlaybackEndSeconds, 1e-9);
    EXPECT_GT(PlaybackEndSeconds, (SoundtrackFrames - 1) / 44100.0);
}

// NaN fails every comparison, yet playback must still stop.
TEST(PlaybackClock, SecondsThatAreNotANumberEndPlayback) {
    PlaybackClockState clock{};
    clock.seconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(PlaybackContinues(clock));
}

} // namespace
