#pragma once
// Plays a song through its instruments and master effects into 16-bit PCM.

#include "tools/synth/song.h"

#include <cstdint>
#include <vector>

// Frame at which a grid row starts.
int64_t RowFrame(int64_t row);

// Renders `frames` stereo frames: interleaved 16-bit samples, left first.
std::vector<int16_t> RenderSong(const Song& song, int64_t frames);
