#pragma once
// The demo clock. The audio device is the only time source: every playback
// iteration turns the device's position in sample frames into seconds, ticks
// and the step since the previous frame.

#include <cstdint>

struct PlaybackClockState {
    double seconds;         // sample frames played / 44100
    double ticks;           // sample frames played / SamplesPerTick
    double deltaSeconds;    // seconds of this frame minus seconds of the previous one
    double previousSeconds; // seconds of the previous playback frame
    uint32_t frameCounter;  // frames rendered, always below FrameCounterModulus
};

// Process-wide; all fields start at zero.
extern PlaybackClockState PlaybackClock;

inline constexpr uint32_t SoundtrackSampleRate = 44100;
inline constexpr uint32_t SoundtrackBytesPerFrame = 4; // 16-bit stereo
inline constexpr uint32_t SoundtrackBytes = 39393212;
inline constexpr uint32_t SoundtrackFrames = SoundtrackBytes / SoundtrackBytesPerFrame;

// 75.2 ticks per second. Used exactly as written.
inline constexpr double SamplesPerTick = 586.4361702126916;
// SoundtrackFrames / 44100 less about 2e-10 s: reached exactly when the device
// reports the last sample frame as played.
inline constexpr double PlaybackEndSeconds = 223.31752834445797;

inline constexpr uint32_t FrameCounterModulus = 1u << 24;

// Sets seconds, ticks, deltaSeconds and previousSeconds from the device position.
void UpdatePlaybackClock(uint32_t sampleFrames);

// The one precomputation frame runs at seconds 0 with ticks -1, which is how
// the frame renderer tells it apart; deltaSeconds, previousSeconds and the
// frame counter are 0.
void SetPrecomputationClock();

// Just before playback: the first playback frame has frame counter 0 and a
// deltaSeconds equal to its own seconds.
void ResetClockForPlayback();

// The frame counter after one more rendered frame, wrapping to 0 after 2^24 - 1.
inline constexpr uint32_t NextFrameCounter(uint32_t frameCounter) {
    return (frameCounter + 1u) % FrameCounterModulus;
}

// True while playback goes on after a frame with the clock's current seconds.
// Written so that a seconds value that is not a number also ends it.
inline bool PlaybackContinues(const PlaybackClockState& clock) {
    return PlaybackEndSeconds > clock.seconds;
}
