#pragma once
// Segment lookup shared by scalar and transform tracks.

#include <cstdint>

// The first key among 0 .. count-2 with x <= tick (compared as doubles), else
// the last key. A linear scan from key 0 on every call; count must be > 0.
template <typename Key> int32_t FindEndKey(const Key* keys, int32_t count, double x) {
    for (int32_t i = 0; i < count - 1; ++i) {
        if (x <= static_cast<double>(keys[i].tick)) {
            return i;
        }
    }
    return count - 1;
}

// (x - t0) / (t1 - t0) in double precision, rounded to float. Ticks are held
// as 64-bit integers so that t - 1, t + 1 and differences never overflow.
inline float SegmentParameter(double x, int64_t t0, int64_t t1) {
    return static_cast<float>((x - static_cast<double>(t0)) / static_cast<double>(t1 - t0));
}
