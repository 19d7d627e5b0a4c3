#pragma once
#include <cstdint>

// Presents `frames` loading frames at `progress`, each also drawing once with
// `warmupProgram` when it is not 0; true on a stop request. The loading
// screen supplies it; tools and tests that load without a window pass their
// own.
using LoadingFrames = bool (*)(float progress, uint32_t warmupProgram, int32_t frames);

// Compiles and links effect `index` of the content's effect table, resolves
// its locations and storage-block binding points, and shows its warm-up
// loading frames through `showFrames`. True when those frames reported a
// stop request.
bool BuildEffect(int32_t index, LoadingFrames showFrames);

struct EffectDesc;

// Resolves a linked program's uniform and sampler locations and binds its
// storage blocks to dense binding points; a block the program lacks is
// disabled.
void ResolveEffectBindings(EffectDesc* effect);

// The loading progress shown while effect `index` of `count` warms up.
float EffectLoadingProgress(int32_t index, int32_t count);
