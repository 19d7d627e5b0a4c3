// The valley with the demo's sky and fog: where the valley's rays miss the
// ground the lit scene shows the sky target, and inside the fog's stretch
// the composite lays the red fog bank over the valley in front of the box.
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#include <cmath>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int Width = 160;
constexpr int Height = 90;

class ValleySky : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(Width, Height,
                      {Fbo20, Fbo21, Fbo22, Fbo23, Fbo24, Fbo26, Fbo27, Fbo50, Fbo61, Fbo70, Fbo71},
                      {ValleyFieldsEffect, ValleyCoarseEffect, ValleyEffect, SkyFirstEffect, SkyEffect,
                       LinearDepthEffect, HalfGBufferEffect, HalfDepthEffect, FogMarchEffect,
                       FogBlurHorizontalEffect, FogBlurVerticalEffect, FogCompositeEffect});
        if (!fieldsDrawn) {
            RunPass(FieldPass0, -1.0);
            fieldsDrawn = true;
        }
    }
    static bool fieldsDrawn;
};

bool ValleySky::fieldsDrawn = false;

TEST_F(ValleySky, WhereNoGroundIsHitTheLitSceneIsTheSky) {
    PlaceCamera({0, 9, -660}, {0.1, 0.05, -1});
    for (const PassIndex p : {SkyPass, CoarseMarchPass, LightingPass}) {
        RunPass(p, 14200.0); // the finale, as the sun sets
    }
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    const std::vector<float> scene = ReadTexture(Fbo20, 0);
    const std::vector<float> depth = ReadTexture(Fbo20, 1);
    SaveHdrPng("valley_finale_sky.png", Width, Height, scene);
    int open = 0;
    int ground = 0;
    for (int i = 0; i < Width * Height; ++i) {
        if (depth[i] == 1.0f && sky[4 * i] + sky[4 * i + 1] + sky[4 * i + 2] > 0.0f) {
            ++open;
            // The sky at the valley's exposure of 0.4, written to half
            // floats, which truncate: within 2^-10 relative.
            for (int c = 0; c < 3; ++c) {
                const float expected = sky[4 * i + c] * 0.4f;
                ASSERT_NEAR(scene[4 * i + c], expected, expected * 0x1p-10f + 1e-7f) << "pixel " << i;
            }
        } else if (depth[i] == 1.0f) {
            // Over the valley's far end, below the horizon: the haze, never black.
            ASSERT_GT(scene[4 * i] + scene[4 * i + 1] + scene[4 * i + 2], 0.0f) << "pixel " << i;
        } else {
            ++ground;
        }
    }
    EXPECT_GT(open, Width * Height / 10);
    EXPECT_GT(ground, Width * Height / 10);
}

TEST_F(ValleySky, TheFogBankGlowsRedInFrontOfTheValley) {
    // Near the rest stop, looking into the fog box during the fog's stretch.
    PlaceCamera({-6, 3, -235}, {0, -0.02, -1});
    for (const PassIndex p : {SkyPass, CoarseMarchPass, LightingPass}) {
        RunPass(p, 4000.0);
    }
    for (const PassIndex p : {LinearDepthPass, HalfGBufferPass, HalfLinearDepthPass, FogMarchPass,
                              FogBlurHorizontalPass, FogBlurVerticalPass, FogCompositePass}) {
        RunPass(p, 2000.0);
    }
    const std::vector<float> scene = ReadTexture(Fbo20, 0);
    const std::vector<float> fogged = ReadTexture(Fbo26, 0);
    SaveHdrPng("valley_fog_scene.png", Width, Height, scene);
    SaveHdrPng("valley_fog_bank.png", Width, Height, fogged);
    // The fog adds red light where rays cross the box; its density falls
    // off above y = 10 and the valley floor lies near 0, so near the ground
    // the bank is thin.
    int redder = 0;
    for (int i = 0; i < Width * Height; ++i) {
        const float addedRed = fogged[4 * i] - scene[4 * i];
        const float addedGreen = fogged[4 * i + 1] - scene[4 * i + 1];
        redder += addedRed > 0.005f && addedRed > 2.0f * addedGreen ? 1 : 0;
    }
    EXPECT_GT(redder, Width * Height / 50);
}

} // namespace
