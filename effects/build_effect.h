#pragma once
#include <cstdint>

// Compiles and links effect `index` of the content's effect table, resolves
// its locations and storage-block binding points, and shows its warm-up
// loading frames. True when those frames reported a stop request.
bool BuildEffect(int32_t index);

// The loading progress shown while effect `index` of `count` warms up.
float EffectLoadingProgress(int32_t index, int32_t count);
