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

// High-pass, compressor, gain, limiter and fade, in place.
void MasterChain(const Song& song, StereoBuffer& mix);
