/*
 * Checks transform-track evaluation: held end keys, step, linear and TCB segments, quaternion
 * interpolation that turns the short way, and the ease curve. Most tests build a key list with Key
 * and sample it through Evaluate, which wraps the keys in a TransformTrack. TcbHermite and
 * EaseParameter are also called directly, so their arithmetic can be pinned with worked numbers.
 */
#include "animation/quaternion.h"
#include "animation/transform_track.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

// Quaternions are (x, y, z, w). This is a 90° turn about z: sin 45° in z, cos 45° in w.
// Half45AboutZ is the 45° turn, with sin and cos of 22.5°.
const Float4 Quarter90AboutZ{0.0f, 0.0f, 0.70710677f, 0.70710677f};
const Float4 Half45AboutZ{0.0f, 0.0f, 0.38268343f, 0.9238795f};

TransformKey Key(int32_t tick, uint8_t mode, Float4 position, Float4 rotation = IdentityQuat) {
    TransformKey k{};
    k.tick = tick;
    k.mode = mode;
    k.position = position;
    k.rotation = rotation;
    return k;
}

TransformSample Evaluate(const std::vector<TransformKey>& keys, double x) {
    // The remaining track fields are zeroed, so only the keys affect the result.
    const TransformTrack track{keys.data(), static_cast<int32_t>(keys.size()), {}, 0.0};
    TransformSample out{};
    EvaluateTransformTrack(&track, x, out);
    return out;
}

void ExpectNear(const Float4& got, const Float4& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

// Compares bit patterns, which is stricter than ==. It tells -0.0f from 0.0f and demands exact
// copies of held or reached keys.
void ExpectSameBits(const Float4& got, const Float4& want) {
    EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(want.x));
    EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(want.y));
    EXPECT_EQ(std::bit_cast<uint32_t>(got.z), std::bit_cast<uint32_t>(want.z));
    EXPECT_EQ(std::bit_cast<uint32_t>(got.w), std::bit_cast<uint32_t>(want.w));
}

// The unit quaternion with the same orientation as q, on q's side of w >= 0.
Float4 Canonical(const Float4& q) {
    const Float4 n = QuatNormalize(q);
    // q and -q give the same rotation, so flipping to w ≥ 0 lets a result of either sign be
    // compared with one expected value.
    return n.w < 0.0f ? QuatScale(n, -1.0f) : n;
}

TEST(TransformTrack, NoTrackOrNoKeysGivesIdentityPose) {
    // out starts with junk values, so the test sees that both fields are overwritten, not left as
    // they were.
    TransformSample out{{5.0f, 5.0f, 5.0f, 5.0f}, {1.0f, 2.0f, 3.0f, 4.0f}};
    EvaluateTransformTrack(nullptr, 3.0, out);
    ExpectSameBits(out.position, Float4{0.0f, 0.0f, 0.0f, 0.0f});
    ExpectSameBits(out.rotation, IdentityQuat);

    const TransformTrack empty{nullptr, 0, {}, 0.0};
    out.position = Float4{1.0f, 1.0f, 1.0f, 1.0f};
    EvaluateTransformTrack(&empty, 3.0, out);
    ExpectSameBits(out.position, Float4{0.0f, 0.0f, 0.0f, 0.0f});
    ExpectSameBits(out.rotation, IdentityQuat);
}

TEST(TransformTrack, OneKeyTrackYieldsThatKeyEverywhere) {
    // Mode 0 is neither linear nor TCB, so all three kinds of segment are covered for a single
    // key.
    for (uint8_t mode : {uint8_t{TransformLinear}, uint8_t{TransformTcb}, uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<TransformKey> keys{Key(7, mode, {1.0f, -2.0f, 3.0f, 0.0f}, Quarter90AboutZ)};
        for (double x : {-100.0, 5.9, 6.0, 6.5, 7.0, 8.0, 1e6}) {
            SCOPED_TRACE(x);
            const TransformSample s = Evaluate(keys, x);
            ExpectNear(s.position, keys[0].position, 1e-6f);
            ExpectNear(s.rotation, Quarter90AboutZ, 1e-6f);
        }
    }
}

// Keys at 0, 10, 20 with distinct poses: outside the keys the end keys are
// held, on a key's tick the key is reached, and step segments switch at the
// end key's tick.
TEST(TransformTrack, HoldsReachesAndSteps) {
    const Float4 p0{0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 p1{10.0f, 0.0f, 0.0f, 0.0f};
    const Float4 p2{10.0f, 10.0f, 0.0f, 0.0f};
    const Float4 r2 = QuatNormalize(Float4{0.0f, 0.3f, 0.0f, 0.9f});
    for (uint8_t mode : {uint8_t{TransformLinear}, uint8_t{TransformTcb}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<TransformKey> keys{Key(0, mode, p0), Key(10, mode, p1, Quarter90AboutZ),
                                             Key(20, mode, p2, r2)};
        ExpectSameBits(Evaluate(keys, -5.0).position, p0);
        ExpectSameBits(Evaluate(keys, 25.0).position, p2);
        ExpectSameBits(Evaluate(keys, 25.0).rotation, r2);
        ExpectNear(Evaluate(keys, 0.0).position, p0, 1e-5f);
        ExpectNear(Evaluate(keys, 10.0).position, p1, 1e-5f);
        ExpectNear(Evaluate(keys, 10.0).rotation, Quarter90AboutZ, 1e-4f);
        ExpectNear(Evaluate(keys, 20.0).position, p2, 1e-5f);
        ExpectNear(Evaluate(keys, 20.0).rotation, r2, 1e-4f);
    }
    // Any mode byte other than linear or TCB, such as 0, 3 or 255, must step. It keeps the start
    // key's exact bits until the end key's tick, then switches to the end key's bits.
    for (uint8_t mode : {uint8_t{0}, uint8_t{3}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<TransformKey> keys{Key(0, mode, p0), Key(10, mode, p1, Quarter90AboutZ)};
        ExpectSameBits(Evaluate(keys, 9.999).position, p0);
        ExpectSameBits(Evaluate(keys, 9.999).rotation, IdentityQuat);
        ExpectSameBits(Evaluate(keys, 10.0).position, p1);
        ExpectSameBits(Evaluate(keys, 10.0).rotation, Quarter90AboutZ);
    }
}

TEST(TransformTrack, LinearSegmentMovesStraightAndSlerps) {
    const std::vector<TransformKey> keys{
        Key(0, TransformLinear, {0.0f, 0.0f, 0.0f, 0.0f}),
        Key(40, TransformLinear, {8.0f, -4.0f, 2.0f, 0.0f}, Quarter90AboutZ)};
    const TransformSample s = Evaluate(keys, 20.0);
    // At the midpoint, 20 of 0 to 40, the position is exactly half of each coordinate. The
    // rotation is the halfway slerp, 45° of the 90° turn.
    ExpectSameBits(s.position, Float4{4.0f, -2.0f, 1.0f, 0.0f});
    ExpectNear(s.rotation, Half45AboutZ, 1e-4f);
}

// The second rotation is stored as -q' (same orientation): both segment
// kinds still turn the short way, through 45 degrees at the midpoint.
TEST(TransformTrack, OppositeSignRotationTurnsTheShortWay) {
    const Float4 negated = QuatScale(Quarter90AboutZ, -1.0f);
    for (uint8_t mode : {uint8_t{TransformLinear}, uint8_t{TransformTcb}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<TransformKey> keys{Key(0, mode, {}), Key(10, mode, {}, negated)};
        // The tolerance is looser than elsewhere because the TCB path interpolates rotations
        // differently from the linear slerp.
        ExpectNear(Canonical(Evaluate(keys, 5.0).rotation), Half45AboutZ, 2e-3f);
    }
}

TEST(TransformTrack, TensionOneFollowsSmoothstep) {
    std::vector<TransformKey> keys{
        Key(0, TransformTcb, {-50.0f, 0.0f, 0.0f, 0.0f}), Key(10, TransformTcb, {0.0f, 0.0f, 0.0f, 0.0f}),
        Key(20, TransformTcb, {10.0f, 20.0f, 30.0f, 0.0f}), Key(30, TransformTcb, {99.0f, 0.0f, 0.0f, 0.0f})};
    // With tension byte 126 on both ends of the 10–20 segment, the expected curve is p1 + (p2 −
    // p1)·(3u² − 2u³). The far neighbours, -50 and 99, must not pull it.
    keys[1].tension = 126;
    keys[2].tension = 126;
    for (double x : {12.5, 15.0, 17.5}) {
        const float u = static_cast<float>((x - 10.0) / 10.0);
        const float h = 3.0f * u * u - 2.0f * u * u * u;
        ExpectNear(Evaluate(keys, x).position, Float4{10.0f * h, 20.0f * h, 30.0f * h, 0.0f}, 1e-4f);
    }
}

// With no tension, continuity or bias and even spacing, the spline through
// collinear, evenly spaced points is the straight line.
TEST(TransformTrack, TcbThroughEvenPointsIsCatmullRom) {
    std::vector<TransformKey> keys;
    for (int n = 0; n < 5; ++n) {
        keys.push_back(
            Key(n * 24, TransformTcb, {static_cast<float>(n) * 3.0f, 1.0f, -static_cast<float>(n), 0.0f}));
    }
    // Keys sit every 24 ticks at (3n, 1, -n), so tick 36 is n = 1.5, giving (4.5, 1, -1.5), and
    // tick 54 is n = 2.25, giving (6.75, 1, -2.25).
    ExpectNear(Evaluate(keys, 36.0).position, Float4{4.5f, 1.0f, -1.5f, 0.0f}, 1e-5f);
    ExpectNear(Evaluate(keys, 54.0).position, Float4{6.75f, 1.0f, -2.25f, 0.0f}, 1e-5f);
}

// Continuity weights the neighbour differences alike for both tangents.
TEST(TransformTrack, TcbHermiteContinuityWeighting) {
    const Float4 pm{0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 p0{1.0f, 0.0f, 0.0f, 0.0f};
    const Float4 p1{3.0f, 0.0f, 0.0f, 0.0f};
    const Float4 pp{4.0f, 0.0f, 0.0f, 0.0f};
    // TS = (1 * 1.5 + 0.5 * 2) * 0.5 = 1.25, TD = (1 * 0.5 + 1.5 * 2) * 0.5 = 1.75.
    const Float4 r =
        TcbHermite(0.5f, -1.0f, 0.0f, 1.0f, 2.0f, pm, p0, p1, pp, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f);
    // Hermite weights at u = 0.5 are 0.5, 0.125, 0.5 and -0.125, so 0.5·1 + 0.125·1.25 + 0.5·3 −
    // 0.125·1.75 = 1.9375.
    EXPECT_EQ(r.x, 1.9375f);
    const Float4 plain =
        TcbHermite(0.5f, -1.0f, 0.0f, 1.0f, 2.0f, pm, p0, p1, pp, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // With all six parameters zero, both tangents are 0.5·(1 + 2) = 1.5. The tangent terms cancel
    // and the result is the plain midpoint 2.0.
    EXPECT_EQ(plain.x, 2.0f);
}

// Zero eases leave u unchanged. easeFrom = 1 gives u² (0.3 → 0.09, 0.8 → 0.64). Equal eases of
// 200/255 give a curve symmetric about 0.5 (0.125 and 0.875). Every case keeps 0 and 1 fixed.
TEST(TransformTrack, EaseParameterShapes) {
    const struct {
        float easeFrom;
        float easeTo;
        float u;
        float want;
    } cases[] = {
        {0.0f, 0.0f, 0.3f, 0.3f},
        {0.0f, 0.0f, 0.9f, 0.9f},
        {1.0f, 0.0f, 0.3f, 0.09f},
        {1.0f, 0.0f, 0.8f, 0.64f},
        {1.0f, 0.0f, 1.0f, 1.0f},
        {200.0f / 255.0f, 200.0f / 255.0f, 0.25f, 0.125f},
        {200.0f / 255.0f, 200.0f / 255.0f, 0.5f, 0.5f},
        {200.0f / 255.0f, 200.0f / 255.0f, 0.75f, 0.875f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.2f, 0.2f, 0.0f, 0.0f},
        {0.2f, 0.2f, 1.0f, 1.0f},
        {0.2f, 0.2f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(EaseParameter(c.u, c.easeFrom, c.easeTo), c.want, 1e-6f)
            << c.easeFrom << " " << c.easeTo << " u " << c.u;
    }
    // Exact equality: with no ease, u must pass through untouched, not just close to it.
    EXPECT_EQ(EaseParameter(0.3f, 0.0f, 0.0f), 0.3f);
}

// The ease bytes of the segment's start key apply; the end key's do not.
TEST(TransformTrack, EaseComesFromTheStartKey) {
    std::vector<TransformKey> keys{Key(0, TransformLinear, {0.0f, 0.0f, 0.0f, 0.0f}),
                                   Key(10, TransformLinear, {100.0f, 0.0f, 0.0f, 0.0f})};
    keys[1].easeFrom = 255;
    // The end key's easeFrom of 255 leaves the midpoint at 50. Once the start key has it, the
    // midpoint becomes 25, which is u² = 0.25 of 100.
    EXPECT_NEAR(Evaluate(keys, 5.0).position.x, 50.0f, 1e-4f);
    keys[0].easeFrom = 255;
    EXPECT_NEAR(Evaluate(keys, 5.0).position.x, 25.0f, 1e-4f);
}

TEST(TransformTrack, TwoKeysAtTickZero) {
    const std::vector<TransformKey> keys{Key(0, TransformTcb, {1.0f, 0.0f, 0.0f, 0.0f}),
                                         Key(0, TransformTcb, {2.0f, 0.0f, 0.0f, 0.0f}),
                                         Key(12, TransformTcb, {5.0f, 0.0f, 0.0f, 0.0f})};
    // At tick 0 the first of the two keys at tick 0 wins. Just after it, the curve runs from the
    // second key (2.0) toward 5.0, so tick 0.5 must lie between 2 and 2.5.
    EXPECT_NEAR(Evaluate(keys, 0.0).position.x, 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(keys, 12.0).position.x, 5.0f, 1e-5f);
    const float early = Evaluate(keys, 0.5).position.x;
    EXPECT_GT(early, 2.0f);
    EXPECT_LT(early, 2.5f);
}

TEST(TransformTrack, TcbMovesWithinTheTickBeforeTheFirstKey) {
    const std::vector<TransformKey> keys{Key(10, TransformTcb, {0.0f, 0.0f, 0.0f, 0.0f}),
                                         Key(30, TransformTcb, {20.0f, 0.0f, 0.0f, 0.0f})};
    // Ticks 8 and 9 hold the first key's value exactly. Only between tick 9 and the first key's
    // tick 10 does the TCB curve already move, by less than 1.
    EXPECT_EQ(Evaluate(keys, 8.0).position.x, 0.0f);
    EXPECT_EQ(Evaluate(keys, 9.0).position.x, 0.0f);
    const float inside = Evaluate(keys, 9.5).position.x;
    EXPECT_NE(inside, 0.0f);
    EXPECT_NEAR(inside, 0.0f, 1.0f);
}

} // namespace
