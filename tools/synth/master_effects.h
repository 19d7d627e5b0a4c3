#pragma once
// Master-bus processing on whole rendered buffers: the reverb and delay sends,
// a high-pass, a bus compressor, a look-ahead peak limiter and the final fade.

#include "tools/synth/song.h"

#include <vector>

struct StereoBuffer {
    std::vector<double> left;
    std::vector<double> right;
};

// Adds the reverb of the mono `send` to `out`.
void AddReverb(const std::vector<double>& send, const Song& song, StereoBuffer& out);

// Adds a tempo-locked ping-pong echo of the mono `send` to `out`.
void AddDelay(const std::vector<double>& send, const Song& song, StereoBuffer& out);

// How hard the bus compressor and the limiter worked.
struct MasterReport {
    double compressorMaxDb = 0.0;
    double limiterMaxDb = 0.0;
    int64_t limitedFrames = 0; // frames the limiter took down by more than 1 dB
};

// High-pass, compressor, gain, limiter and fade, in place.
void MasterChain(const Song& song, StereoBuffer& mix, MasterReport* report);
