#pragma once
// Copies of what loading left in the render targets playback may draw over
// (the sky, the sign's canvas) and of the camera, so that a seek back to
// before their first playback write puts them back by copying, not by
// drawing the precomputation frame again.

#include <cstdint>

struct ShowHistory;

// Copies every such target. Called right after loading.
void KeepLoadedState(const ShowHistory& history);

// Puts back the kept copies of what a seek to `frame` would reload, and
// marks them loaded in `history`.
void PutBackLoadedState(ShowHistory* history, int64_t frame, int32_t fps);
