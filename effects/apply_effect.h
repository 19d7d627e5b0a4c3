#pragma once
// Running a built effect at one draw: its render state, the standard and
// animated uniforms, the texture, image and storage-buffer bindings its
// binding tables resolved in BuildEffect, then the draws or dispatches.

#include <cstdint>

struct ClipData;
struct EffectDesc;

// Where one level iteration of a pass draws.
struct DrawTarget {
    int32_t width; // "resolution"
    int32_t height;
    int32_t level; // "mipMapLevel"
};

// Runs effect `e` of clip data `data` into the bound target, `iterationCount`
// times; a compute pass dispatches (each followed by a full memory barrier)
// instead of drawing. `localTicks` is the clip-local time for "tc".z. True
// when it drew into the target.
bool ApplyEffect(const EffectDesc& e, const ClipData& data, const DrawTarget& at, double localTicks,
                 bool computePass);
