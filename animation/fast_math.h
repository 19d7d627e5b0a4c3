#pragma once
// Polynomial sine, cosine and arc-cosine in single precision. Their exact
// results, approximation errors included, are what the animation produces,
// so every step is fixed in order and rounded to float.

#include "animation/float4.h"

float FastSin(float x);
float FastCos(float x);

// Lane by lane, with the same result per value as the one-value forms. The
// reduced argument of each lane is written back into `x`.
Float4 FastSin(Float4& x);
Float4 FastCos(Float4& x);

// For x in [-1, 1]; the result lies in [0, pi].
float FastAcos(float x);

// IEEE single-precision square root.
float SqrtF(float x);
