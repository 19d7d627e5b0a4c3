#pragma once
// Scalar key tracks: byte-valued keys, one curve shape per segment, evaluated
// at clip-local time in ticks. The cached `value` feeds effect uniforms.

#include <cstddef>
#include <cstdint>

// The float nearest 1/255; key bytes are multiplied by it, not divided by 255.
inline constexpr float ByteScale = 0.003921569f;

// Curve of the segment that ends at a key; any other mode holds like Step.
enum InterpolationMode : uint8_t {
    Step = 0,
    Linear = 1,
    Cosine = 2,
    Cubic = 3,
    Hermite = 4,
    CatmullRom = 5,
};

struct ScalarKey {
    int32_t tick; // clip-local, ascending
    uint8_t value;
    uint8_t mode; // InterpolationMode of the segment ending here
    uint8_t reserved[2];
};

struct UniformTrack {
    uint8_t preValue;  // value before the first key, and its left neighbour
    uint8_t postValue; // right neighbour of the last key (never returned as is)
    uint8_t reserved0[6];
    const ScalarKey* keys;
    int32_t keyCount;
    float value;      // last evaluation
    double localTime; // clip-local time of the last evaluation
    uint8_t reserved1[8];
};

static_assert(sizeof(ScalarKey) == 8);
static_assert(offsetof(ScalarKey, tick) == 0);
static_assert(offsetof(ScalarKey, value) == 4);
static_assert(offsetof(ScalarKey, mode) == 5);

static_assert(sizeof(UniformTrack) == 40);
static_assert(offsetof(UniformTrack, preValue) == 0);
static_assert(offsetof(UniformTrack, postValue) == 1);
static_assert(offsetof(UniformTrack, keys) == 8);
static_assert(offsetof(UniformTrack, keyCount) == 16);
static_assert(offsetof(UniformTrack, value) == 20);
static_assert(offsetof(UniformTrack, localTime) == 24);

// The track's value at clip-local time `localTime`; 0 without a track or keys.
// Reads only.
float EvaluateUniformTrack(const UniformTrack* track, double localTime);
