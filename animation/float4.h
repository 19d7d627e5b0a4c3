#pragma once
// Four float lanes x, y, z, w: a position (w unused) or a quaternion (w the
// scalar part). No alignment requirement beyond that of float.

struct Float4 {
    float x;
    float y;
    float z;
    float w;
};

static_assert(sizeof(Float4) == 16);
static_assert(alignof(Float4) == 4);
