/*
 * Checks the clip timing helpers against tables of expected results: IsAnimationActive on a tick
 * range, IsDrawActive, which also needs an effect and handles precompute-only drawing, LocalTicks,
 * and ApplyRunOnceRule. Every table row is turned into a ClipDesc by Clip and checked, with its
 * inputs echoed in the failure message. The run-once cases are sequences that share one slot
 * pointer, so each step sees the slot the previous step left behind.
 */
#include "core/clip_activity.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Stands in for the effect record; the predicates only test it for null.
EffectDesc* const SomeEffect = reinterpret_cast<EffectDesc*>(0x1000);

// Value-initialises the descriptor first, so every field a case does not set is zero.
ClipDesc Clip(int32_t start, int32_t duration, ClipData* data = nullptr) {
    ClipDesc c{};
    c.startTick = start;
    c.durationTicks = duration;
    c.clipData = data;
    return c;
}

// Apart from the negative-time rows, the expected results are start <= t < start + duration. At a
// negative time, a clip starting at tick 0 is also active when its duration is not negative: (0,
// 0) is active at -1 and (0, -5) is not, while (-10, 20) is active by the plain range.
TEST(ClipActivity, AnimationActiveOverHalfOpenRange) {
    const struct {
        int32_t start;
        int32_t duration;
        double ticks;
        bool active;
    } cases[] = {
        {100, 50, 99.999, false},
        {100, 50, 100.0, true}, // t = s is inside
        {100, 50, 149.999, true},
        {100, 50, 150.0, false}, // t = s + d is outside
        {0, 96, -1.0, true},     // negative time animates clips that start at 0
        {0, 96, -0.25, true},
        {0, 96, 0.0, true},
        {1, 96, -1.0, false},
        {5000, 96, -1.0, false},
        {-10, 5, -1.0, false}, // starts below 0 but ended before t
        {-10, 20, -1.0, true},
        {0, 0, -1.0, true}, // even an empty clip starting at 0 animates at negative time
        {0, -5, -1.0, false},
        {INT_MAX, 1, 2147483647.0, false}, // the end wraps below the start
    };
    // The failure message carries the case's inputs because the table rows have no names.
    for (const auto& c : cases) {
        EXPECT_EQ(IsAnimationActive(Clip(c.start, c.duration), c.ticks), c.active)
            << "start " << c.start << " duration " << c.duration << " at " << c.ticks;
    }
}

// A clip is drawn only if its data carries an effect. With precomputeOnly it is drawn at any
// negative time whatever its range, and never at a non-negative one, e.g. (0, 96) at 10. Without
// precomputeOnly only the plain range counts, so -1 is not drawn.
TEST(ClipActivity, DrawActive) {
    ClipData withEffect{};
    withEffect.effect = SomeEffect;
    // Has data but a null effect, so it is never drawn, even where its range or precompute rule
    // would allow it.
    ClipData animationOnly{};
    const struct {
        int32_t start;
        int32_t duration;
        ClipData* data;
        bool precomputeOnly;
        double ticks;
        bool active;
    } cases[] = {
        {100, 50, &withEffect, false, 100.0, true},
        {100, 50, &withEffect, false, 150.0, false},
        {100, 50, &withEffect, false, 99.5, false},
        {0, 96, &withEffect, false, -1.0, false}, // evaluated at -1 but not drawn
        {0, 96, &withEffect, false, 0.0, true},
        {5000, 96, &withEffect, true, -1.0, true}, // precompute-only: drawn at -1 whatever its range
        {5000, 96, &withEffect, true, 5010.0, false},
        {0, 96, &withEffect, true, 10.0, false},
        {0, 96, &withEffect, true, -0.001, true},
        {0, 96, &animationOnly, false, 10.0, false},
        {0, 96, &animationOnly, true, -1.0, false},
        {0, 96, nullptr, false, 10.0, false},
        {0, 96, nullptr, true, -1.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDrawActive(Clip(c.start, c.duration, c.data), c.ticks, c.precomputeOnly), c.active)
            << "start " << c.start << " duration " << c.duration << " precomputeOnly " << c.precomputeOnly
            << " at " << c.ticks;
    }
}

// Expected values are ticks minus start, floored at 0: start -8 at 2.5 gives 10.5, and 100 at 99
// gives 0. The fixed duration of 10 does not cap the result, since 130.25 with start 100 gives
// 30.25.
TEST(ClipActivity, LocalTicks) {
    const struct {
        int32_t start;
        double ticks;
        double local;
    } cases[] = {
        {0, -1.0, 0.0},       {100, 99.0, 0.0},  {100, 100.0, 0.0},
        {100, 130.25, 30.25}, {5000, -1.0, 0.0}, {-8, 2.5, 10.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalTicks(Clip(c.start, 10), c.ticks), c.local) << c.start << " " << c.ticks;
    }
}

// One pass's memory slot across a sequence of draw decisions.
TEST(ClipActivity, RunOnceRule) {
    // a and b hold the same values but are separate objects; the slot is compared by address, so
    // they count as different clips.
    const ClipDesc a = Clip(0, 10);
    const ClipDesc b = Clip(0, 10);
    const ClipDesc plain = Clip(0, 10);
    // runOnce and lastLevel are the inputs of one call, drawn is the expected return, and
    // slotAfter is the expected slot afterwards.
    struct Step {
        const ClipDesc* clip;
        bool runOnce;
        bool lastLevel;
        bool drawn;
        const ClipDesc* slotAfter;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"drawn in every level of its first frame, then skipped",
         {{&a, true, false, true, nullptr},
          {&a, true, false, true, nullptr},
          {&a, true, true, true, &a},
          {&a, true, false, false, &a},
          {&a, true, true, false, &a}}},
        {"screen or compute pass: remembered at once",
         {{&a, true, true, true, &a}, {&a, true, true, false, &a}}},
        {"a non-EffectFlags::RunOnce draw in between makes it draw again",
         {{&a, true, true, true, &a},
          {&plain, false, true, true, nullptr},
          {&a, true, true, true, &a},
          {&a, true, true, false, &a}}},
        {"two EffectFlags::RunOnce clips together are both drawn every time",
         {{&a, true, true, true, &a},
          {&b, true, true, true, &b},
          {&a, true, true, true, &a},
          {&b, true, true, true, &b}}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence starts from an empty slot, and ApplyRunOnceRule updates it in place step
        // by step.
        const ClipDesc* slot = nullptr;
        int n = 0;
        for (const Step& s : sequence.steps) {
            EXPECT_EQ(ApplyRunOnceRule(slot, *s.clip, s.runOnce, s.lastLevel), s.drawn) << "step " << n;
            EXPECT_EQ(slot, s.slotAfter) << "step " << n;
            ++n;
        }
    }
}

} // namespace
