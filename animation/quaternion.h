#pragma once
// Quaternion operations on Float4 (x, y, z vector part, w scalar part), in
// single precision with a fixed operation order.

#include "animation/float4.h"

inline constexpr Float4 IdentityQuat{0.0f, 0.0f, 0.0f, 1.0f};

// ((a.y*b.y + a.x*b.x) + a.z*b.z) + a.w*b.w
float QuatDot(const Float4& a, const Float4& b);

// Hamilton product a*b; the first operand is the left factor.
Float4 QuatMul(const Float4& a, const Float4& b);
Float4 QuatAdd(const Float4& a, const Float4& b);
Float4 QuatSub(const Float4& a, const Float4& b);
Float4 QuatScale(const Float4& a, float s);
// Lanes that are not a number become 0, so the zero quaternion stays zero.
Float4 QuatNormalize(const Float4& a);
Float4 QuatConjugate(const Float4& a);

// Spherical interpolation from a (t = 0) to b (t = 1), not renormalised.
// With `shortest`, a negative dot product turns the path towards -b.
Float4 QuatSlerp(const Float4& a, const Float4& b, float t, bool shortest);

// Logarithm of a unit quaternion: the vector part scaled to the half angle, w = 0.
Float4 QuatLog(const Float4& q);
// Exponential of a vector (w = 0); the zero vector gives the identity.
Float4 QuatExp(const Float4& v);

// Negates q when it lies in the opposite hemisphere from ref.
void QuatAlign(const Float4& ref, Float4& q);
