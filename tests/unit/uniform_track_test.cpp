#include "animation/uniform_track.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

float B(float byteValue) {
    return byteValue * ByteScale;
}

UniformTrack MakeTrack(const std::vector<ScalarKey>& keys, uint8_t pre = 0, uint8_t post = 0) {
    UniformTrack track{};
    track.preValue = pre;
    track.postValue = post;
    track.keys = keys.data();
    track.keyCount = static_cast<int32_t>(keys.size());
    return track;
}

struct Sample {
    double x;
    float want;
    float tolerance; // 0: the exact bits
};

void ExpectSamples(const UniformTrack& track, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        const float got = EvaluateUniformTrack(&track, s.x);
        if (s.tolerance == 0.0f) {
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(s.want))
                << "x " << s.x << ": " << got << " vs " << s.want;
        } else {
            EXPECT_NEAR(got, s.want, s.tolerance) << "x " << s.x;
        }
    }
}

TEST(UniformTrack, NoTrackOrNoKeysIsZero) {
    EXPECT_EQ(EvaluateUniformTrack(nullptr, 5.0), 0.0f);
    const std::vector<ScalarKey> none;
    UniformTrack empty = MakeTrack(none, 200, 200);
    EXPECT_EQ(EvaluateUniformTrack(&empty, 0.0), 0.0f);
    EXPECT_EQ(EvaluateUniformTrack(&empty, -1.0), 0.0f);
}

// For byte 7 the product with ByteScale and the quotient by 255 differ in
// the last bit; the product is the value.
TEST(UniformTrack, ByteScaleIsAProductNotADivision) {
    const std::vector<ScalarKey> keys{{0, 7, Linear, {}}};
    const UniformTrack track = MakeTrack(keys);
    EXPECT_EQ(EvaluateUniformTrack(&track, 3.0), 7.0f * 0.003921569f);
    EXPECT_NE(EvaluateUniformTrack(&track, 3.0), 7.0f / 255.0f);
}

// Keys 0 -> 40 (Linear) -> 200 (Step) -> 80 (Cosine), preValue 10, postValue 250.
TEST(UniformTrack, ValuesAtBetweenAndOutsideKeys) {
    const std::vector<ScalarKey> keys{{0, 40, Linear, {}}, {10, 200, Step, {}}, {20, 80, Cosine, {}}};
    const UniformTrack track = MakeTrack(keys, 10, 250);
    ExpectSamples(track, {
                             {-5.0, B(10), 0},      // before the first key: preValue
                             {-1.0, B(10), 0},      // one tick before the first key
                             {-0.5, B(25), 1e-7f},  // ramp from preValue, Linear
                             {0.0, B(40), 0},       // on the first key: its value, not preValue
                             {5.0, B(40), 0},       // Step holds the earlier key
                             {9.999, B(40), 0},     //
                             {10.0, B(200), 0},     // exactly on a key
                             {15.0, B(140), 1e-6f}, // Cosine midpoint
                             {20.0, B(80), 0},
                             {1e6, B(80), 0}, // past the last key: held, postValue never returned
                         });
}

TEST(UniformTrack, LinearZeroTo255Over96Ticks) {
    const std::vector<ScalarKey> keys{{0, 0, Step, {}}, {96, 255, Linear, {}}};
    const UniformTrack track = MakeTrack(keys);
    ExpectSamples(track, {{48.0, 0.5f * (255.0f * ByteScale), 0}, {24.0, 0.25f * (255.0f * ByteScale), 0}});
    EXPECT_NEAR(EvaluateUniformTrack(&track, 48.0), 0.5f, 1e-6f);
}

TEST(UniformTrack, ModesAboveFiveStep) {
    for (uint8_t mode : {uint8_t{0}, uint8_t{6}, uint8_t{7}, uint8_t{200}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::vector<ScalarKey> keys{{0, 30, Linear, {}}, {8, 90, mode, {}}};
        const UniformTrack track = MakeTrack(keys);
        ExpectSamples(track, {{0.5, B(30), 0}, {4.0, B(30), 0}, {7.99, B(30), 0}, {8.0, B(90), 0}});
    }
}

// Evenly spaced keys on a straight line 0, 60, 120, 180 at ticks 0, 10, 20, 30,
// sampled inside the segment 10..20. CatmullRom and Cubic ignore spacing and
// Hermite halves the tangents, so a quarter into the segment they differ.
TEST(UniformTrack, CurveShapesInsideASegment) {
    const struct {
        uint8_t mode;
        float atQuarter;
        float atHalf;
    } cases[] = {
        {Linear, 75.0f, 90.0f},     {Cosine, 60.0f + 60.0f * 0.14644661f, 90.0f},
        {Cubic, 80.625f, 90.0f},    {Hermite, 72.1875f, 90.0f},
        {CatmullRom, 75.0f, 90.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const std::vector<ScalarKey> keys{
            {0, 0, Linear, {}}, {10, 60, Linear, {}}, {20, 120, c.mode, {}}, {30, 180, Linear, {}}};
        const UniformTrack track = MakeTrack(keys);
        ExpectSamples(track, {{12.5, B(c.atQuarter), 2e-6f}, {15.0, B(c.atHalf), 2e-6f}});
    }
}

// One key at tick 10: the ramp from tick 9 uses preValue as both left
// neighbours and postValue as the right one.
TEST(UniformTrack, OneKeyUsesPreAndPostValueAsNeighbours) {
    const std::vector<ScalarKey> keys{{10, 200, Hermite, {}}};
    const UniformTrack track = MakeTrack(keys, 0, 100);
    // m0 = (200 - 0) / 2 * 0.5 = 50, m1 = (100 - 0) / 2 * 0.5 = 25 at u = 0.5:
    // 0.5 * 200 + 0.125 * 50 - 0.125 * 25 = 103.125.
    ExpectSamples(
        track,
        {{8.0, B(0), 0}, {9.0, B(0), 0}, {9.5, B(103.125f), 2e-6f}, {10.0, B(200), 0}, {11.0, B(200), 0}});
}

// Tracks with a flat end tangent: preValue 253 and postValue 255 around a
// rise to 255, as on the content's Hermite tracks.
TEST(UniformTrack, HermiteWithNearlyFlatEnds) {
    const std::vector<ScalarKey> keys{{0, 0, Hermite, {}}, {40, 255, Hermite, {}}, {80, 0, Hermite, {}}};
    const UniformTrack track = MakeTrack(keys, 253, 255);
    float previous = EvaluateUniformTrack(&track, 0.0);
    for (double x = 1.0; x <= 40.0; x += 1.0) {
        const float v = EvaluateUniformTrack(&track, x);
        EXPECT_GE(v, previous) << x;
        previous = v;
    }
    EXPECT_EQ(EvaluateUniformTrack(&track, 40.0), B(255));
}

TEST(UniformTrack, UnsortedKeysTakeTheFirstKeyNotBelowTime) {
    const std::vector<ScalarKey> keys{{20, 100, Linear, {}}, {10, 50, Linear, {}}, {30, 0, Linear, {}}};
    const UniformTrack track = MakeTrack(keys);
    // x = 15 stops at key 0 (tick 20); the start is the preValue at tick 19.
    EXPECT_EQ(EvaluateUniformTrack(&track, 15.0), B(0));
    // x = 25 ends at key 2 with start key 1 at tick 10: a normal segment.
    EXPECT_NEAR(EvaluateUniformTrack(&track, 25.0), B(50.0f * 0.25f), 1e-6f);
}

TEST(UniformTrack, EvaluationWritesNothing) {
    const std::vector<ScalarKey> keys{{0, 10, Linear, {}}, {10, 20, Linear, {}}};
    UniformTrack track = MakeTrack(keys);
    track.value = 0.75f;
    track.localTime = 123.0;
    EvaluateUniformTrack(&track, 5.0);
    EXPECT_EQ(track.value, 0.75f);
    EXPECT_EQ(track.localTime, 123.0);
}

} // namespace
