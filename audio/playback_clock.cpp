/*
 * Keeps the shared playback clock: ticks and seconds from a sample position, and the step since
 * the previous update. It also resets the clock for the precomputation frame and for playback.
 */
#include "audio/playback_clock.h"

PlaybackClockState PlaybackClock;

void UpdatePlaybackClock(uint32_t sampleFrames) {
    const double played = static_cast<double>(sampleFrames);
    PlaybackClock.ticks = played / SamplesPerTick;
    PlaybackClock.seconds = played / static_cast<double>(SoundtrackSampleRate);
    // The step is taken before previousSeconds is replaced: 44100 samples then 88200 at 44100 Hz
    // gives a step of 1.0.
    PlaybackClock.deltaSeconds = PlaybackClock.seconds - PlaybackClock.previousSeconds;
    PlaybackClock.previousSeconds = PlaybackClock.seconds;
}

void SetPrecomputationClock() {
    PlaybackClock = PlaybackClockState{0.0, -1.0, 0.0, 0.0, 0};
}

void ResetClockForPlayback() {
    PlaybackClock.previousSeconds = 0.0;
    PlaybackClock.frameCounter = 0;
}
