/*
 * Computes sine and cosine in four steps. The magnitude is reduced to an even octant count j and a
 * remainder r in [-pi/4, pi/4]. Both a sine and a cosine polynomial of r are evaluated. One of
 * them is picked, and its sign is set from j and, for sine, from the sign of x. The SSE forms
 * repeat the scalar steps lane by lane with masks. FastAcos multiplies a polynomial in |x| by
 * sqrt(1 - |x|) and mirrors the result for negative x.
 */
#include "animation/fast_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

namespace {

constexpr float FourOverPi = 1.2732395f;
// -pi/4 split into three parts, added in this order.
constexpr float MinusPiOver4A = -0.78515625f;
constexpr float MinusPiOver4B = -0.00024187565f;
constexpr float MinusPiOver4C = -3.774895e-08f;
constexpr float CosCoef0 = 2.4433157e-05f;
constexpr float CosCoef1 = -0.0013887316f;
constexpr float CosCoef2 = 0.041666646f;
constexpr float SinCoef0 = -0.00019515296f;
constexpr float SinCoef1 = 0.008332161f;
constexpr float SinCoef2 = -0.16666655f;
constexpr uint32_t SignBit = 0x80000000u;

// Float to int32 by truncation, with the x86 result for out-of-range values
// and NaN (INT32_MIN), so that one lane and four lanes agree everywhere.
uint32_t TruncateToInt32(float a) {
    // The negated test also catches NaN, because NaN fails both comparisons. Values out of range
    // and NaN all return SignBit.
    if (!(a > -2147483648.0f && a < 2147483648.0f)) {
        return SignBit;
    }
    return static_cast<uint32_t>(static_cast<int32_t>(a));
}

struct Reduced {
    uint32_t j; // octant, rounded up to even
    float r;    // argument reduced to [-pi/4, pi/4]
    float c;    // cosine polynomial of r
    float s;    // sine polynomial of r
};

Reduced Reduce(float x) {
    const float a = std::bit_cast<float>(std::bit_cast<uint32_t>(x) & ~SignBit);
    uint32_t j = TruncateToInt32(a * FourOverPi);
    // Rounds the octant up to even. For example, x = 1.0 gives 1.0 * 4/pi = 1.27, which truncates
    // to 1 and becomes 2, so r = 1.0 - pi/2 = -0.571.
    j = (j + 1u) & ~1u;
    const float y = static_cast<float>(static_cast<int32_t>(j));
    Reduced out{};
    out.j = j;
    // The parts are applied from largest to smallest, and the order fixes the rounded value of r.
    out.r = ((a + y * MinusPiOver4A) + y * MinusPiOver4B) + y * MinusPiOver4C;
    const float z = out.r * out.r;

    float c = CosCoef0 * z;
    c = c + CosCoef1;
    c = c * z;
    c = c + CosCoef2;
    c = c * z;
    c = c * z;
    c = c - 0.5f * z;
    out.c = c + 1.0f;

    float s = SinCoef0 * z;
    s = s + SinCoef1;
    s = s * z;
    s = s + SinCoef2;
    s = s * z;
    s = s * out.r;
    out.s = s + out.r;
    return out;
}

float FlipSign(float v, uint32_t signMask) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ signMask);
}

// Four-lane counterpart of Reduce, selecting by masks instead of branches.
struct Reduced4 {
    __m128i j;
    __m128 r;
    __m128 c;
    __m128 s;
};

Reduced4 Reduce4(__m128 x) {
    const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    __m128i j = _mm_cvttps_epi32(_mm_mul_ps(a, _mm_set1_ps(FourOverPi)));
    j = _mm_and_si128(_mm_add_epi32(j, _mm_set1_epi32(1)), _mm_set1_epi32(~1));
    const __m128 y = _mm_cvtepi32_ps(j);
    Reduced4 out{};
    out.j = j;
    out.r = _mm_add_ps(_mm_add_ps(_mm_add_ps(a, _mm_mul_ps(y, _mm_set1_ps(MinusPiOver4A))),
                                  _mm_mul_ps(y, _mm_set1_ps(MinusPiOver4B))),
                       _mm_mul_ps(y, _mm_set1_ps(MinusPiOver4C)));
    const __m128 z = _mm_mul_ps(out.r, out.r);

    __m128 c = _mm_mul_ps(_mm_set1_ps(CosCoef0), z);
    c = _mm_add_ps(c, _mm_set1_ps(CosCoef1));
    c = _mm_mul_ps(c, z);
    c = _mm_add_ps(c, _mm_set1_ps(CosCoef2));
    c = _mm_mul_ps(c, z);
    c = _mm_mul_ps(c, z);
    c = _mm_sub_ps(c, _mm_mul_ps(_mm_set1_ps(0.5f), z));
    out.c = _mm_add_ps(c, _mm_set1_ps(1.0f));

    __m128 s = _mm_mul_ps(_mm_set1_ps(SinCoef0), z);
    s = _mm_add_ps(s, _mm_set1_ps(SinCoef1));
    s = _mm_mul_ps(s, z);
    s = _mm_add_ps(s, _mm_set1_ps(SinCoef2));
    s = _mm_mul_ps(s, z);
    s = _mm_mul_ps(s, out.r);
    out.s = _mm_add_ps(s, out.r);
    return out;
}

// Sine polynomial where (octant AND 2) is 0, cosine polynomial elsewhere,
// then the sign bits of signMask flipped.
__m128 Select4(const Reduced4& p, __m128i octant, __m128i signMask) {
    const __m128 useSin =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(octant, _mm_set1_epi32(2)), _mm_setzero_si128()));
    const __m128 v = _mm_or_ps(_mm_and_ps(useSin, p.s), _mm_andnot_ps(useSin, p.c));
    return _mm_xor_ps(v, _mm_castsi128_ps(signMask));
}

Float4 Store4(__m128 v) {
    Float4 out;
    _mm_storeu_ps(&out.x, v);
    return out;
}

} // namespace

float FastSin(float x) {
    const Reduced p = Reduce(x);
    // Bit 1 of j selects the polynomial. For j = 0 or 4 (mod 8) the sine polynomial is used, and
    // for j = 2 or 6 the cosine polynomial. Shifting j left by 29 moves its bit 2 into the sign
    // position, negating the result for j = 4 or 6 (mod 8). The XOR with x's sign bit reflects
    // that sine is odd. For x = 1: j = 2, so the cosine polynomial of -0.571 is used, giving 0.841
    // with a positive sign.
    const float v = (p.j & 2u) == 0 ? p.s : p.c;
    return FlipSign(v, (std::bit_cast<uint32_t>(x) ^ (p.j << 29)) & SignBit);
}

float FastCos(float x) {
    const Reduced p = Reduce(x);
    // Shifts the octant by -2 so the sine selection serves cosine. For example, x = 0 gives j = 0
    // and k = 0xFFFFFFFE. Because k & 2 is set, the cosine polynomial at r = 0 gives 1. Since ~k =
    // 1 has bit 2 clear, the result stays positive.
    const uint32_t k = p.j - 2u;
    const float v = (k & 2u) == 0 ? p.s : p.c;
    return FlipSign(v, (~k << 29) & SignBit);
}

Float4 FastSin(Float4& x) {
    const __m128 v = _mm_loadu_ps(&x.x);
    const Reduced4 p = Reduce4(v);
    const __m128i sign = _mm_and_si128(_mm_xor_si128(_mm_castps_si128(v), _mm_slli_epi32(p.j, 29)),
                                       _mm_set1_epi32(static_cast<int32_t>(SignBit)));
    _mm_storeu_ps(&x.x, p.r);
    return Store4(Select4(p, p.j, sign));
}

Float4 FastCos(Float4& x) {
    const Reduced4 p = Reduce4(_mm_loadu_ps(&x.x));
    const __m128i k = _mm_sub_epi32(p.j, _mm_set1_epi32(2));
    // andnot(k, 4) isolates bit 2 of ~k, and the shift moves it into the sign bit, matching the
    // scalar (~k << 29) & SignBit.
    const __m128i sign = _mm_slli_epi32(_mm_andnot_si128(k, _mm_set1_epi32(4)), 29);
    _mm_storeu_ps(&x.x, p.r);
    return Store4(Select4(p, k, sign));
}

float FastAcos(float x) {
    // For negative x, n = 1 and the result becomes -r + pi, that is, pi - acos(|x|).
    const float n = x < 0.0f ? 1.0f : 0.0f;
    const float a = std::fabs(x);
    float p = a * -0.0187293f;
    p = p + 0.074261f;
    p = p * a;
    p = p - 0.2121144f;
    p = p * a;
    p = p + 1.5707288f;
    const float r = SqrtF(1.0f - a) * p;
    return (r - (n + n) * r) + n * 3.1415927f;
}

float SqrtF(float x) {
    return std::sqrt(x);
}
