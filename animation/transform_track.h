#pragma once
// Transform tracks: keyed positions and rotations, with linear/slerp or
// tension-continuity-bias segments and an ease reparametrisation.

#include "animation/float4.h"

#include <cstddef>
#include <cstdint>

// Kind of the segment that ends at a key; any other value steps.
enum TransformMode : uint8_t {
    TransformLinear = 1,
    TransformTcb = 2,
};

struct TransformKey {
    int32_t tick; // clip-local, ascending
    uint8_t mode;
    uint8_t easeFrom; // byte / 255: share of the following segment spent accelerating
    uint8_t easeTo;   // byte / 255: share spent decelerating into the next key
    int8_t tension;   // byte / 126
    int8_t continuity;
    int8_t bias;
    uint8_t reserved[2];
    Float4 position; // x, y, z; w unused
    Float4 rotation; // unit quaternion
};

struct TransformTrack {
    const TransformKey* keys;
    int32_t keyCount; // 0: no track
    uint8_t reserved[4];
    double localTime; // clip-local time of the last evaluation
};

struct TransformSample {
    Float4 position;
    Float4 rotation;
};

static_assert(sizeof(TransformKey) == 44);
static_assert(offsetof(TransformKey, tick) == 0);
static_assert(offsetof(TransformKey, mode) == 4);
static_assert(offsetof(TransformKey, easeFrom) == 5);
static_assert(offsetof(TransformKey, easeTo) == 6);
static_assert(offsetof(TransformKey, tension) == 7);
static_assert(offsetof(TransformKey, continuity) == 8);
static_assert(offsetof(TransformKey, bias) == 9);
static_assert(offsetof(TransformKey, position) == 12);
static_assert(offsetof(TransformKey, rotation) == 28);

static_assert(sizeof(TransformTrack) == 24);
static_assert(offsetof(TransformTrack, keys) == 0);
static_assert(offsetof(TransformTrack, keyCount) == 8);
static_assert(offsetof(TransformTrack, localTime) == 16);

static_assert(sizeof(TransformSample) == 32);
static_assert(offsetof(TransformSample, rotation) == 16);

// The pose at clip-local time `localTime`, written to `out` only. Without a
// track or keys: the origin with the identity rotation.
void EvaluateTransformTrack(const TransformTrack* track, double localTime, TransformSample& out);

// Reparametrises u in [0, 1]: uniform acceleration over the first easeFrom of
// the segment, constant speed, uniform deceleration over the last easeTo.
float EaseParameter(float u, float easeFrom, float easeTo);

// Position spline of one segment between P0 and P1, all four lanes, with
// neighbours Pm and Pp at key times tm and tp.
Float4 TcbHermite(float u, float tm, float t0, float t1, float tp, const Float4& pm, const Float4& p0,
                  const Float4& p1, const Float4& pp, float tension0, float continuity0, float bias0,
                  float tension1, float continuity1, float bias1);

// Rotation spline of one segment from q0 to q1 (squad), not renormalised.
Float4 TcbSquad(float u, float tm, float t0, float t1, float tp, const Float4& qm, const Float4& q0,
                const Float4& q1, const Float4& qp, float tension0, float continuity0, float bias0,
                float tension1, float continuity1, float bias1);
