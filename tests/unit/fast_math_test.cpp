/*
 * Tests the fast sine, cosine and arccosine and the quaternion helpers, mostly by comparing raw
 * bit patterns so that signed zeros and exact rounding count, and with tolerances where the
 * results are approximations. The four-lane trig forms are checked lane by lane against the
 * one-value forms and against each other's reduced arguments. The quaternion cases cover
 * normalising, product order, both slerp modes, log and exp, and sign alignment.
 */
#include "animation/fast_math.h"
#include "animation/quaternion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Comparing the integer bits separates +0 from -0 and lets two NaNs with equal bits compare equal,
// which float == would not.
uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// Exact per-component comparison, used where the result must come out with no rounding at all.
void ExpectQuatBits(const Float4& got, const Float4& want) {
    EXPECT_EQ(Bits(got.x), Bits(want.x)) << got.x << " vs " << want.x;
    EXPECT_EQ(Bits(got.y), Bits(want.y)) << got.y << " vs " << want.y;
    EXPECT_EQ(Bits(got.z), Bits(want.z)) << got.z << " vs " << want.z;
    EXPECT_EQ(Bits(got.w), Bits(want.w)) << got.w << " vs " << want.w;
}

void ExpectQuatNear(const Float4& got, const Float4& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

TEST(FastTrig, ExactValuesAtZero) {
    EXPECT_EQ(Bits(FastSin(0.0f)), Bits(0.0f));
    EXPECT_EQ(Bits(FastSin(-0.0f)), Bits(-0.0f));
    EXPECT_EQ(Bits(FastCos(0.0f)), Bits(1.0f));
    EXPECT_EQ(Bits(FastCos(-0.0f)), Bits(1.0f));
}

// 1.5707964f is the float nearest pi/2 and lies about 4.4e-8 above it, so the true cosine there is
// about -4.4e-8: negative, but smaller in size than 1e-7.
TEST(FastTrig, CosineOfHalfPiIsTinyNegative) {
    const float c = FastCos(1.5707964f);
    EXPECT_LT(c, 0.0f);
    EXPECT_GT(c, -1e-7f);
}

TEST(FastTrig, SymmetryAndAccuracyOverSweep) {
    // Sweeps a little past pi. The sign-bit XOR requires sine to be exactly odd, and cosine must
    // be exactly even; both are also within 8e-8 of the double-precision reference.
    for (float x = 0.0f; x <= 3.3f; x += 0.00173f) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Bits(FastSin(-x)), Bits(FastSin(x)) ^ 0x80000000u);
        EXPECT_EQ(Bits(FastCos(-x)), Bits(FastCos(x)));
        EXPECT_NEAR(FastSin(x), std::sin(static_cast<double>(x)), 8e-8);
        EXPECT_NEAR(FastCos(x), std::cos(static_cast<double>(x)), 8e-8);
    }
}

// The four-lane forms give each lane exactly the one-value result, and write
// back the reduced argument of each lane.
TEST(FastTrig, FourLanesMatchOneLaneBitForBit) {
    // Covers signed zeros, a denormal, multiples of pi/4, large magnitudes, the float maximum,
    // both infinities and NaN.
    const float specials[] = {0.0f,
                              -0.0f,
                              1e-38f,
                              std::numeric_limits<float>::denorm_min(),
                              0.7853982f,
                              1.5707964f,
                              3.1415927f,
                              1e6f,
                              -1e6f,
                              2.2e9f,
                              -3e9f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    // Copies are passed because the four-lane forms write the reduced argument back into their
    // parameter; both forms must leave the same reduced value in each lane. The sine copy is
    // returned so callers can inspect the reduction.
    auto check = [](float a, float b, float c, float d) {
        const Float4 in{a, b, c, d};
        Float4 sinArg = in;
        Float4 cosArg = in;
        const Float4 s = FastSin(sinArg);
        const Float4 co = FastCos(cosArg);
        const float* lanes = &in.x;
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(lanes[n]);
            EXPECT_EQ(Bits((&s.x)[n]), Bits(FastSin(lanes[n])));
            EXPECT_EQ(Bits((&co.x)[n]), Bits(FastCos(lanes[n])));
            EXPECT_EQ(Bits((&sinArg.x)[n]), Bits((&cosArg.x)[n]));
        }
        return sinArg;
    };
    for (float x : specials) {
        check(x, -x, 0.5f, x);
    }
    // 80001 steps of 0.0013 cover about -52 to 52, and the scaled lanes reach about plus or minus
    // 52000.
    for (int n = -40000; n <= 40000; ++n) {
        const float x = static_cast<float>(n) * 0.0013f;
        check(x, x * 7.0f, -x * 31.0f, x * 1000.0f);
    }
    // 0 and 0.5 are left as they are, -0.5 comes back as 0.5, and pi is brought to within 1e-6 of
    // 0.
    const Float4 reduced = check(0.0f, 3.1415927f, 0.5f, -0.5f);
    EXPECT_EQ(reduced.x, 0.0f);
    EXPECT_NEAR(reduced.y, 0.0f, 1e-6f);
    EXPECT_EQ(reduced.z, 0.5f);
    EXPECT_EQ(reduced.w, 0.5f);
}

// The approximation is not exact at 0: 1.5707288 is about 6.8e-5 below pi/2, which lies just
// inside the sweep's 7e-5 tolerance. The ends 1 and -1 must give exactly 0 and the float pi.
TEST(FastAcos, EdgeValues) {
    const struct {
        float x;
        float want;
    } cases[] = {
        {0.0f, 1.5707288f},
        {-0.0f, 1.5707288f},
        {1.0f, 0.0f},
        {-1.0f, 3.1415927f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(FastAcos(c.x)), Bits(c.want)) << c.x;
    }
    for (float x = -1.0f; x <= 1.0f; x += 0.001f) {
        EXPECT_NEAR(FastAcos(x), std::acos(static_cast<double>(x)), 7e-5) << x;
    }
}

// A zero or NaN input must give the zero quaternion rather than a division result. (0, 3, 0, 4)
// has length 5, so it must give exactly (0, 0.6, 0, 0.8).
TEST(Quaternion, NormalizeZeroAndNonUnit) {
    ExpectQuatBits(QuatNormalize(Float4{0.0f, 0.0f, 0.0f, 0.0f}), Float4{0.0f, 0.0f, 0.0f, 0.0f});
    ExpectQuatBits(QuatNormalize(Float4{0.0f, 0.0f, 0.0f, 2.0f}), IdentityQuat);
    ExpectQuatBits(QuatNormalize(Float4{0.0f, 3.0f, 0.0f, 4.0f}), Float4{0.0f, 0.6f, 0.0f, 0.8f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExpectQuatBits(QuatNormalize(Float4{nan, 1.0f, 0.0f, 0.0f}), Float4{0.0f, 0.0f, 0.0f, 0.0f});
}

TEST(Quaternion, ProductIdentityAndInverse) {
    const Float4 q = QuatNormalize(Float4{0.3f, -0.5f, 0.2f, 0.7f});
    // Multiplying by the identity on either side must reproduce q bit for bit, while conj(q) * q
    // is only close to the identity because of rounding.
    ExpectQuatBits(QuatMul(IdentityQuat, q), q);
    ExpectQuatBits(QuatMul(q, IdentityQuat), q);
    ExpectQuatNear(QuatMul(QuatConjugate(q), q), IdentityQuat, 1e-6f);
    // Left factor first: i * j = k, j * i = -k.
    const Float4 i{1.0f, 0.0f, 0.0f, 0.0f};
    const Float4 j{0.0f, 1.0f, 0.0f, 0.0f};
    ExpectQuatBits(QuatMul(i, j), Float4{0.0f, 0.0f, 1.0f, 0.0f});
    ExpectQuatBits(QuatMul(j, i), Float4{0.0f, 0.0f, -1.0f, 0.0f});
    // The relative rotation r = conj(p) * q satisfies p * r = q.
    const Float4 p = QuatNormalize(Float4{-0.1f, 0.4f, 0.4f, 0.8f});
    ExpectQuatNear(QuatMul(p, QuatMul(QuatConjugate(p), q)), q, 1e-6f);
}

TEST(Quaternion, SlerpOfAQuaternionWithItself) {
    const Float4 unit = QuatNormalize(Float4{0.2f, 0.4f, -0.4f, 0.8f});
    const Float4 samples[] = {IdentityQuat, unit, Float4{0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Float4& q : samples) {
        for (float t : {0.0f, 0.25f, 1.0f}) {
            // The fourth argument selects the shortest path (true) or the long way (false); with
            // equal inputs both must return q.
            ExpectQuatNear(QuatSlerp(q, q, t, true), q, 2e-6f);
            ExpectQuatNear(QuatSlerp(q, q, t, false), q, 2e-6f);
        }
    }
    // Dot product exactly 1: the linear branch, so t = 0.25 gives 0.75 q + 0.25 q.
    ExpectQuatBits(QuatSlerp(IdentityQuat, IdentityQuat, 0.25f, false), IdentityQuat);
}

TEST(Quaternion, SlerpShortAndLongWay) {
    // a: identity; b: 90 degrees about z stored with negative w, so dot < 0.
    const Float4 a = IdentityQuat;
    const Float4 b{0.0f, 0.0f, -0.70710677f, -0.70710677f};
    // Shortest: halfway towards -b, i.e. 45 degrees about z.
    ExpectQuatNear(QuatSlerp(a, b, 0.5f, true), Float4{0.0f, 0.0f, 0.38268343f, 0.9238795f}, 1e-4f);
    // Long way: halfway along the 270-degree arc, i.e. 135 degrees about -z.
    ExpectQuatNear(QuatSlerp(a, b, 0.5f, false), Float4{0.0f, 0.0f, -0.9238795f, 0.38268343f}, 1e-4f);
    // At the ends the shortest path reaches -b, the long path b.
    ExpectQuatNear(QuatSlerp(a, b, 1.0f, true), QuatScale(b, -1.0f), 1e-4f);
    ExpectQuatNear(QuatSlerp(a, b, 1.0f, false), b, 1e-4f);
}

// The identity and zero cases must be exact. For q, the log holds the half angle times the axis in
// xyz and exactly 0 in w, and exp must bring it back.
TEST(Quaternion, LogAndExp) {
    ExpectQuatBits(QuatLog(IdentityQuat), Float4{0.0f, 0.0f, 0.0f, 0.0f});
    ExpectQuatBits(QuatExp(Float4{0.0f, 0.0f, 0.0f, 0.0f}), IdentityQuat);
    // 90 degrees about x: half angle pi/4 along x.
    const Float4 q{0.70710677f, 0.0f, 0.0f, 0.70710677f};
    const Float4 l = QuatLog(q);
    EXPECT_NEAR(l.x, 0.78539816f, 1e-4f);
    EXPECT_EQ(l.w, 0.0f);
    ExpectQuatNear(QuatExp(l), q, 1e-4f);
}

// q is negated only when its dot product with the reference is below 0. A dot of exactly 0 leaves
// it untouched, down to the -0 in w.
TEST(Quaternion, AlignFlipsOnlyOnNegativeDot) {
    const Float4 ref = IdentityQuat;
    const struct {
        Float4 q;
        Float4 want;
    } cases[] = {
        {{0.0f, 0.0f, 0.6f, -0.8f}, {0.0f, 0.0f, -0.6f, 0.8f}},
        {{0.0f, 0.0f, 0.6f, 0.8f}, {0.0f, 0.0f, 0.6f, 0.8f}},
        // Dot exactly 0: unchanged.
        {{1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{-1.0f, 0.0f, 0.0f, -0.0f}, {-1.0f, 0.0f, 0.0f, -0.0f}},
    };
    for (const auto& c : cases) {
        Float4 q = c.q;
        QuatAlign(ref, q);
        ExpectQuatBits(q, c.want);
    }
    // A zero lane becomes +0 when the quaternion is negated.
    Float4 q{0.0f, -0.0f, 0.0f, -1.0f};
    QuatAlign(ref, q);
    EXPECT_EQ(Bits(q.x), Bits(0.0f));
    EXPECT_EQ(Bits(q.y), Bits(0.0f));
    EXPECT_EQ(q.w, 1.0f);
}

} // namespace
