#pragma once
// Plays a song through its instruments and master effects into 16-bit PCM.

#include "tools/synth/master_effects.h"
#include "tools/synth/song.h"

#include <cstdint>
#include <vector>

// Frame at which a grid row starts.
int64_t RowFrame(int64_t row);

// Levels for the author: each instrument's RMS and peak after its gain and
// ducking, over the frames it sounds, and the master's work.
struct InstrumentLevel {
    double sumSquares = 0.0;
    double peak = 0.0;
    int64_t frames = 0;
};

struct RenderReport {
    std::vector<InstrumentLevel> instruments;
    MasterReport master;
};

// Renders `frames` stereo frames: interleaved 16-bit samples, left first.
// `report` may be null.
std::vector<int16_t> RenderSong(const Song& song, int64_t frames, RenderReport* report = nullptr);
