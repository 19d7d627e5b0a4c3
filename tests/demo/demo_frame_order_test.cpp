// The order of the demo's frame: every render target a pass samples at a tick
// of the show was written earlier in the same frame, so that nothing works a
// frame late without meaning to. The reads come from the effects' binding
// tables and the writes from the passes' targets and clips, so the check
// follows the content without upkeep. A few targets carry history on purpose;
// they are named below with their reasons.
#include "content/demo/tables.h"
#include "core/clip_activity.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Targets read before the frame writes them, by design.
struct DeliberateHistory {
    int32_t targetId;
    int32_t pass; // the pass that reads it
    const char* reason;
};

const DeliberateHistory History[] = {
    {2, demo::PreviousFrameCopyPass,
     "the previous frame's final picture, copied into 5 before this frame's grain pass overwrites it"},
    {20, demo::BrightMaskPass,
     "the dazzle measures the last lit scene: its passes run before the lighting in the pass order"},
    {23, demo::TransparencyResetPass, "the lists' reset takes only the G-buffer's size from it"},
    {50, demo::ReflectionPass, "the sign's canvas, painted before playback, lights the neon"},
    {50, demo::GBufferPass45, "the sign's canvas, painted before playback, shows on the board"},
    {51, demo::GBufferPass45,
     "the sign's neon, lit from the finale on: the board reads it only while it has power"},
    {52, demo::GBufferPass45, "the neon's glow, as the neon"},
};

const DeliberateHistory* HistoryOf(int32_t targetId, int32_t pass) {
    for (const DeliberateHistory& h : History) {
        if (h.targetId == targetId && h.pass == pass) {
            return &h;
        }
    }
    return nullptr;
}

const EffectDesc* EffectOf(const ClipDesc& clip) {
    return clip.clipData != nullptr ? clip.clipData->effect : nullptr;
}

// The effects pass p draws or dispatches at `ticks`. A RunOnce clip counts
// only at negative time: during playback it has drawn in an earlier frame.
std::vector<const EffectDesc*> EffectsDrawn(const ContentTables& content, int32_t p, double ticks) {
    std::vector<const EffectDesc*> drawn;
    const PassDesc& pass = content.passes[p];
    if (pass.target == AnimationOnlyTarget) {
        return drawn;
    }
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const EffectDesc* e = EffectOf(pass.clips[c]);
        if (e == nullptr ||
            !IsDrawActive(pass.clips[c], ticks, (e->stateFlags & EffectFlags::PrecomputeOnly) != 0)) {
            continue;
        }
        if ((e->stateFlags & EffectFlags::RunOnce) != 0 && ticks >= 0.0) {
            continue;
        }
        drawn.push_back(e);
    }
    return drawn;
}

// Table indices of the targets an effect samples or reads as an image.
std::vector<int32_t> TargetsRead(const EffectDesc& e) {
    std::vector<int32_t> read;
    for (int32_t k = 0; k < e.samplerBindingCount; ++k) {
        read.push_back(e.samplerBindings[k].renderTarget);
    }
    for (int32_t k = 0; k < e.imageBindingCount; ++k) {
        read.push_back(e.imageBindings[k].renderTarget);
    }
    return read;
}

// The targets that the precomputation frame writes and no playback frame
// writes again: precomputed textures, read as content.
std::vector<bool> PrecomputedOnly(const ContentTables& content, int32_t lastTick) {
    std::vector<bool> before(content.renderTargetCount, false);
    std::vector<bool> during(content.renderTargetCount, false);
    for (int32_t p = 0; p < content.passCount; ++p) {
        const PassDesc& pass = content.passes[p];
        if (pass.target < 1) {
            continue;
        }
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            const EffectDesc* e = EffectOf(clip);
            if (e == nullptr) {
                continue;
            }
            const bool precomputeOnly = (e->stateFlags & EffectFlags::PrecomputeOnly) != 0;
            if (IsDrawActive(clip, -1.0, precomputeOnly)) {
                before[pass.target - 1] = true;
            }
            if (!precomputeOnly && clip.startTick <= lastTick) {
                during[pass.target - 1] = true;
            }
        }
        if (pass.clearTarget != 0) {
            during[pass.target - 1] = true;
        }
    }
    std::vector<bool> only(content.renderTargetCount);
    for (int32_t t = 0; t < content.renderTargetCount; ++t) {
        only[t] = before[t] && !during[t];
    }
    return only;
}

struct Stale {
    int32_t firstTick = -1;
    int32_t lastTick = -1;
    int32_t frames = 0;
};

// Every (pass, target id) whose read at some tick in [0, lastTick] comes
// before any write of that frame, with the ticks at which it happens.
std::map<std::pair<int32_t, int32_t>, Stale> ReadsBeforeWrites(const ContentTables& content,
                                                               int32_t lastTick) {
    const std::vector<bool> precomputed = PrecomputedOnly(content, lastTick);
    std::map<std::pair<int32_t, int32_t>, Stale> stale;
    for (int32_t tick = 0; tick <= lastTick; ++tick) {
        std::vector<bool> written(content.renderTargetCount, false);
        for (int32_t p = 0; p < content.passCount; ++p) {
            const PassDesc& pass = content.passes[p];
            const std::vector<const EffectDesc*> drawn = EffectsDrawn(content, p, tick);
            const bool ownTarget = pass.target >= 1 && pass.target <= content.renderTargetCount;
            for (const EffectDesc* e : drawn) {
                for (int32_t t : TargetsRead(*e)) {
                    const RenderTargetDesc& target = content.renderTargets[t];
                    // A level-by-level pass reads the levels it drew before.
                    const bool ownLevels = ownTarget && t == pass.target - 1 && IsLevelByLevel(target);
                    if (written[t] || ownLevels || precomputed[t] || target.imageStream != nullptr) {
                        continue;
                    }
                    Stale& s = stale[{p, target.id}];
                    s.firstTick = s.frames == 0 ? tick : s.firstTick;
                    s.lastTick = tick;
                    ++s.frames;
                }
            }
            if (ownTarget && (pass.clearTarget != 0 || !drawn.empty())) {
                written[pass.target - 1] = true;
            }
            for (const EffectDesc* e : drawn) {
                for (int32_t k = 0; k < e->imageBindingCount; ++k) {
                    written[e->imageBindings[k].renderTarget] = true;
                }
            }
        }
    }
    return stale;
}

int32_t LastClipTick(const ContentTables& content) {
    int32_t last = 0;
    for (int32_t p = 0; p < content.passCount; ++p) {
        for (int32_t c = 0; c < content.passes[p].clipCount; ++c) {
            const ClipDesc& clip = content.passes[p].clips[c];
            last = std::max(last, clip.startTick + clip.durationTicks);
        }
    }
    return last;
}

TEST(DemoFrameOrder, EveryTargetAPassReadsWasWrittenEarlierInTheFrameOrCarriesHistoryOnPurpose) {
    const ContentTables content = DemoContent();
    const auto stale = ReadsBeforeWrites(content, LastClipTick(content));
    std::set<const DeliberateHistory*> historyUsed;
    for (const auto& [at, s] : stale) {
        const auto [pass, targetId] = at;
        if (const DeliberateHistory* h = HistoryOf(targetId, pass)) {
            historyUsed.insert(h);
            continue;
        }
        ADD_FAILURE() << "pass " << pass << " reads target " << targetId
                      << " before this frame writes it, in " << s.frames << " frames from tick "
                      << s.firstTick << " to " << s.lastTick;
    }
    // An entry no pass needs any more goes, so that the list stays the truth.
    for (const DeliberateHistory& h : History) {
        EXPECT_TRUE(historyUsed.count(&h)) << "pass " << h.pass << " no longer reads target " << h.targetId
                                           << " from an earlier frame: " << h.reason;
    }
}

// The check itself: a fixture frame in which a pass reads a target that only
// a later pass writes, one that an earlier pass writes, and one whose writer
// is idle at the tick read.
TEST(DemoFrameOrder, TheCheckFindsAReadOfALaterPassesTarget) {
    RenderTargetDesc targets[3] = {};
    targets[0].id = 70;
    targets[1].id = 20;
    targets[2].id = 26;
    SamplerBinding readsLater[] = {{1, 0, -1, -1, -1}};
    SamplerBinding readsEarlier[] = {{0, 0, -1, -1, -1}};
    SamplerBinding readsIdle[] = {{2, 0, -1, -1, -1}};
    EffectDesc effects[4] = {};
    effects[0].samplerBindings = readsLater;
    effects[0].samplerBindingCount = 1;
    effects[1].samplerBindings = readsEarlier;
    effects[1].samplerBindingCount = 1;
    effects[3].samplerBindings = readsIdle;
    effects[3].samplerBindingCount = 1;
    ClipData data[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        data[k].effect = &effects[k];
    }
    ClipDesc first[] = {{0, 10, {}, &data[0]}};
    ClipDesc second[] = {{0, 10, {}, &data[1]}};
    ClipDesc third[] = {{5, 5, {}, &data[2]}};
    ClipDesc fourth[] = {{0, 10, {}, &data[3]}};
    PassDesc passes[] = {
        {1, 0, first, 1, {}},
        {2, 0, second, 1, {}},
        {3, 0, third, 1, {}},
        {0, 0, fourth, 1, {}},
    };
    ContentTables content{};
    content.renderTargets = targets;
    content.renderTargetCount = 3;
    content.passes = passes;
    content.passCount = 4;

    const auto stale = ReadsBeforeWrites(content, 9);
    ASSERT_EQ(stale.size(), 2u);
    const Stale& later = stale.at({0, 20});
    EXPECT_EQ(later.firstTick, 0);
    EXPECT_EQ(later.lastTick, 9);
    const Stale& idle = stale.at({3, 26});
    EXPECT_EQ(idle.firstTick, 0);
    EXPECT_EQ(idle.lastTick, 4);
    EXPECT_EQ(idle.frames, 5);
}

} // namespace
