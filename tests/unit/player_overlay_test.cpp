// The overlay's logic without GL: passes ordered by cost, the clips running
// at a tick, the strip's pointer-to-tick mapping, and the render targets'
// level and layer ranges the target view keeps to.
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "tools/player/pass_report.h"
#include "tools/player/target_view.h"
#include "tools/player/timeline_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// This is a stable descending sort: passes 1 and 3 tie at 3.0 ms and keep that order, followed by
// 4 at 1.25, 0 at 0.5 and 2 at 0.0.
TEST(PlayerOverlay, PassesGoCostliestFirstAndTiesKeepPassOrder) {
    const std::vector<double> ms = {0.5, 3.0, 0.0, 3.0, 1.25};
    EXPECT_EQ(PassesByCost(ms), (std::vector<int32_t>{1, 3, 4, 0, 2}));
    EXPECT_EQ(PassesByCost({}), std::vector<int32_t>{});
}

// An empty vector takes the first frame as it is. After that each entry moves the share towards
// the new time: 4 + 0.25 × (8 − 4) = 5 and 8 + 0.25 × (0 − 8) = 6.
TEST(PlayerOverlay, SmoothedTimesMoveAShareTowardsEachFrame) {
    std::vector<double> smoothed;
    SmoothTimes({4.0, 8.0}, 0.25, &smoothed);
    EXPECT_EQ(smoothed, (std::vector<double>{4.0, 8.0})) << "the first frame is taken as it is";
    SmoothTimes({8.0, 0.0}, 0.25, &smoothed);
    EXPECT_EQ(smoothed, (std::vector<double>{5.0, 6.0}));
}

TEST(PlayerOverlay, TheStripMapsThePointerToTicksAndBack) {
    // The strip starts at x 100 and is 800 wide over 16000 ticks, so tick = (x − 100) / 800 ×
    // 16000. For example, 500 gives 8000, and points outside clamp to 0 or 16000.
    const StripSpan span{100.0f, 800.0f, 16000.0};
    const struct {
        float x;
        double ticks;
    } cases[] = {
        {100.0f, 0.0},     {500.0f, 8000.0}, {900.0f, 16000.0},
        {300.0f, 4000.0},  {20.0f, 0.0}, // left of the strip: the show's start
        {950.0f, 16000.0},               // right of it: the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(TickAtX(c.x, span), c.ticks);
    }
    for (const double ticks : {0.0, 1234.5, 8000.0, 16000.0}) {
        // The round trip may lose a sixteenth of a pixel: 16000 / 800 / 16 = 1.25 ticks.
        EXPECT_NEAR(TickAtX(XAtTick(ticks, span), span), ticks, span.endTicks / span.width / 16.0) << ticks;
    }
    EXPECT_FLOAT_EQ(XAtTick(-50.0, span), 100.0f);
    EXPECT_FLOAT_EQ(XAtTick(99999.0, span), 900.0f);
}

// Draw clips at [0, 100) and [100, 200) of effects 0 and 1, an animation
// clip at [50, 150), and a clip of a precomputation-only effect.
struct ClipFixture {
    EffectDesc effects[3]{};
    EffectDesc* effectTable[3]{};
    ClipData data[4]{};
    ClipDesc drawClips[2]{};
    ClipDesc animationClips[1]{};
    ClipDesc precomputeClips[1]{};
    PassDesc passes[3]{};
    // This copy runs before the constructor body overwrites Content, and the destructor restores
    // it for later tests.
    ContentTables saved = Content;

    ClipFixture() {
        effects[2].stateFlags = EffectFlags::PrecomputeOnly;
        for (int32_t e = 0; e < 3; ++e) {
            effectTable[e] = &effects[e];
        }
        data[0].effect = &effects[0];
        data[1].effect = &effects[1];
        // A clip with no effect is listed with effect index −1.
        data[2].effect = nullptr;
        data[3].effect = &effects[2];
        drawClips[0] = ClipDesc{0, 100, {}, &data[0]};
        drawClips[1] = ClipDesc{100, 100, {}, &data[1]};
        animationClips[0] = ClipDesc{50, 100, {}, &data[2]};
        precomputeClips[0] = ClipDesc{0, 200, {}, &data[3]};
        passes[0] = PassDesc{ScreenTarget, 0, drawClips, 2, {}};
        passes[1] = PassDesc{AnimationOnlyTarget, 0, animationClips, 1, {}};
        passes[2] = PassDesc{ScreenTarget, 0, precomputeClips, 1, {}};
        Content.effectTable = effectTable;
        Content.effectCount = 3;
        Content.passes = passes;
        Content.passCount = 3;
    }
    ~ClipFixture() { Content = saved; }
};

std::string Describe(const std::vector<ActiveClip>& clips) {
    std::string text;
    for (const ActiveClip& c : clips) {
        text += std::to_string(c.pass) + "/" + std::to_string(c.clip) + "/" + std::to_string(c.effect) + " ";
    }
    return text;
}

// Clip ranges are half-open: at 100 the second draw clip takes over, and at 150 the animation clip
// has ended. The precompute-only clip spans [0, 200), yet it shows at no positive tick.
TEST(PlayerOverlay, TheClipsListedAreThoseTheFrameRuns) {
    ClipFixture fixture;
    EXPECT_EQ(Describe(ActiveClipsAt(20.0)), "0/0/0 ");
    EXPECT_EQ(Describe(ActiveClipsAt(99.5)), "0/0/0 1/0/-1 ");
    EXPECT_EQ(Describe(ActiveClipsAt(100.0)), "0/1/1 1/0/-1 ");
    EXPECT_EQ(Describe(ActiveClipsAt(150.0)), "0/1/1 ");
    EXPECT_EQ(Describe(ActiveClipsAt(250.0)), "");
    // The precomputation frame draws the precomputation-only clip alone.
    EXPECT_EQ(Describe(ActiveClipsAt(-1.0)), "2/0/2 ");
}

// Every field not set here stays zero.
RenderTargetDesc Fixture(int32_t id, int32_t width, int32_t height, int32_t depth, int32_t maxLevel,
                         uint32_t flags, int32_t textures) {
    RenderTargetDesc target{};
    target.id = id;
    target.width = width;
    target.height = height;
    target.depth = depth;
    target.maxLevel = maxLevel;
    target.flags = flags;
    target.textureCount = textures;
    return target;
}

struct TargetFixture {
    // Indices 0 to 5 hold ids 5 to 10. Views store the index, and ids appear only in text.
    RenderTargetDesc targets[6];
    ContentTables saved = Content;

    TargetFixture()
        : targets{
              // Two colour textures and a depth texture; a generated mip chain of 7 levels.
              Fixture(5, 64, 32, 0, 0,
                      RenderTargetFlags::Mipmapped | RenderTargetFlags::HasDepth |
                          RenderTargetFlags::DepthTexture,
                      3),
              Fixture(6, 16, 16, 5, 2,
                      RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped |
                          RenderTargetFlags::LevelByLevel,
                      1),
              // A volume with a depth texture, which is 2D.
              Fixture(7, 8, 8, 8, 0, RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 2),
              Fixture(8, 4, 4, 0, 0, RenderTargetFlags::CubeMap, 1),
              Fixture(9, 4, 4, 2, 0, RenderTargetFlags::CubeMap | RenderTargetFlags::LayerArray, 1),
              // A depth renderbuffer is no texture.
              Fixture(10, 4, 4, 0, 0, RenderTargetFlags::HasDepth, 1),
          } {
        Content.renderTargets = targets;
        Content.renderTargetCount = 6;
    }
    ~TargetFixture() { Content = saved; }
};

// A mipmapped 64-wide target has log2(64) + 1 = 7 levels, and a level-by-level one has maxLevel +
// 1 = 3. A cube has 6 layers and a cube array of 2 has 12. Texture 2 of target 5 is its depth
// texture, while id 10's depth renderbuffer is blitted.
TEST(PlayerTargetView, LevelsAndLayersFollowEachTargetsKind) {
    TargetFixture f;
    EXPECT_EQ(TargetLevelCount(f.targets[0]), 7);
    EXPECT_EQ(TargetLevelCount(f.targets[1]), 3) << "level by level: the levels it is drawn at";
    EXPECT_EQ(TargetLevelCount(f.targets[2]), 1);
    EXPECT_EQ(TargetLayerCount(f.targets[0], 0, 0), 1);
    EXPECT_EQ(TargetLayerCount(f.targets[1], 0, 2), 5) << "array layers keep their count at every level";
    EXPECT_EQ(TargetLayerCount(f.targets[2], 0, 0), 8);
    EXPECT_EQ(TargetLayerCount(f.targets[2], 1, 0), 1) << "a volume's depth texture is 2D";
    EXPECT_EQ(TargetLayerCount(f.targets[3], 0, 0), 6);
    EXPECT_EQ(TargetLayerCount(f.targets[4], 0, 0), 12);
    EXPECT_EQ(ShadeOf(f.targets[0], 2), ViewShade::Depth);
    EXPECT_EQ(ShadeOf(f.targets[5], 0), ViewShade::Blit);
}

TEST(PlayerTargetView, AViewIsChosenWithinRangeOrRefusedWithTheRange) {
    TargetFixture f;
    f.targets[0].internalFormats[0] = 0x881A; // RGBA16F
    f.targets[0].internalFormats[1] = 0x8058; // RGBA8
    // Target −1 means the screen. A case with −2 must be refused with exactly that error, as 5x
    // is, being read as id 5 with a texture suffix it lacks.
    const struct {
        const char* id;
        int32_t level;
        int32_t layer;
        int32_t target; // -2: refused
        int32_t texture;
        const char* error;
    } cases[] = {
        {"screen", 0, 0, -1, 0, ""},
        {"5", 6, 0, 0, 0, ""},
        {"5", 7, 0, -2, 0, "target 5 has levels 0 to 6"},
        {"5:1", 0, 0, 0, 1, ""},
        {"5:depth", 3, 0, 0, 2, ""},
        {"5:2", 0, 0, -2, 0, "target 5 has textures :0 to :1 and :depth"},
        {"6", 2, 4, 1, 0, ""},
        {"6", 0, 5, -2, 0, "target 6 has layers 0 to 4"},
        {"7:depth", 0, 1, -2, 0, "target 7:depth has layers 0 to 0"},
        {"7", 0, 7, 2, 0, ""},
        {"10:depth", 0, 0, -2, 0, "target 10 has textures :0 to :0"},
        {"9", 0, 11, 4, 0, ""},
        {"11", 0, 0, -2, 0, "no render target has the id '11' (or say screen)"},
        {"5x", 0, 0, -2, 0, "target 5 has textures :0 to :1 and :depth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The view starts non-zero so each case shows what gets overwritten. Choosing the screen
        // resets the level and layer to 0.
        TargetView view{3, 1, 1, 1, 2.5f};
        std::string error;
        const bool chosen = ChooseTargetView(c.id, c.level, c.layer, &view, &error);
        EXPECT_EQ(chosen, c.target != -2);
        EXPECT_EQ(error, c.error);
        if (chosen) {
            EXPECT_EQ(view.target, c.target);
            EXPECT_EQ(view.texture, c.texture);
            EXPECT_EQ(view.level, c.target >= 0 ? c.level : 0);
            EXPECT_EQ(view.layer, c.target >= 0 ? c.layer : 0);
        }
    }
    // The half-float texture 0 is shown with exposure, and the 8-bit texture 1 as a plain blit.
    EXPECT_EQ(ShadeOf(f.targets[0], 0), ViewShade::Exposure);
    EXPECT_EQ(ShadeOf(f.targets[0], 1), ViewShade::Blit);
}

// Steps visit indices 0 to 5 and then the screen, −1, and a step back from the screen wraps to 5.
// Clamping keeps index 1 within levels 0 to 2 and layers 0 to 4.
TEST(PlayerTargetView, StepsGoRoundTheTargetsAndThePicture) {
    TargetFixture f;
    TargetView view;
    view.exposure = -3.0f;
    std::vector<int32_t> forward;
    for (int32_t i = 0; i < 7; ++i) {
        StepTargetView(&view, 1);
        forward.push_back(view.target);
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, -1}));
    StepTargetView(&view, -1);
    EXPECT_EQ(view.target, 5);
    EXPECT_EQ(view.exposure, -3.0f) << "the exposure stays across targets";
    view = TargetView{1, 0, 9, 9, 0.0f};
    ClampTargetView(&view);
    EXPECT_EQ(view.level, 2);
    EXPECT_EQ(view.layer, 4);
}

} // namespace
