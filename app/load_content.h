#pragma once
// The loading sequence: every render target, storage buffer and effect of the
// content, the precomputation frame, the mipmap refresh and the soundtrack,
// with the loading bar's fixed progress schedule. `intro`, `capture` and the
// tests all load through this one function.

#include "effects/build_effect.h"

// Loads everything with the current Settings, presenting progress through
// `showFrames`. True as soon as a stop request came; the rest is not loaded.
bool LoadContent(LoadingFrames showFrames);
