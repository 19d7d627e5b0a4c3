// The overlay art as the screen overlays draw it, through the real engine
// over a dusk ground: the still section's cards (32 instances of one layer
// of 5001) and the scrolling credits with the closing card (5200, 5201).
// The pictures are saved for a person to look at; the checks hold what the
// art promises the effects: the credits stay in the part of the picture
// the scroll maps the texture to (u < 1, the left 1024/1920), the cards
// darken the whole picture a little and carry their text.

#include "animation/uniform_track.h"
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/apply_effect.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace demo;

constexpr int Width = 384;
constexpr int Height = 216;

// A dusk sky as the picture under the overlays.
std::vector<float> Ground() {
    std::vector<float> ground;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const float v = (y + 0.5f) / Height;
            ground.insert(ground.end(), {0.22f + 0.25f * v, 0.2f + 0.3f * v, 0.2f + 0.4f * v, 1.0f});
        }
    }
    return ground;
}

class ScreenOverlayArt : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        demo_test::UseDemoTables(Width, Height, {Fbo8000, Fbo5001, Fbo5200, Fbo5201},
                                 {ImageOverlayEffect, ScrollOverlayEffect, CurtainOverlayEffect});
    }

    // Effect `e` with "e1" = `e1` and clip-local ticks `local`, over the ground.
    static std::vector<float> Draw(EffectIndex e, float e1, double local) {
        demo_test::WriteTexture(Fbo8000, 0, Ground());
        UniformTrack track{};
        track.value = e1;
        const int32_t remap[] = {-1, 0};
        const ClipData data{&Effects[e], {}, &track, 1, {}, remap, 2, {}, nullptr};
        const RenderTargetDesc& t = Content.renderTargets[Fbo8000];
        PlaybackClock.ticks = 13440 + local;
        PlaybackClock.seconds = PlaybackClock.ticks / 75.2;
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffers[0]);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &buffer);
        glViewport(0, 0, t.width, t.height);
        ApplyEffect(*Content.effectTable[e], data, DrawTarget{t.width, t.height, 0}, local, false);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
        return demo_test::ReadTexture(Fbo8000, 0);
    }
};

void Save(const std::string& name, const std::vector<float>& rgba) {
    std::vector<unsigned char> bytes;
    for (float v : rgba) {
        bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    }
    SaveRgbaPng(name.c_str(), Width, Height, bytes.data());
}

// Pixels whose colour moved from the ground by more than a rounding step,
// left and right of column `split`; and how many came out brighter.
struct Changes {
    int left = 0, right = 0, brighter = 0;
};

Changes Count(const std::vector<float>& picture, int split) {
    const std::vector<float> ground = Ground();
    Changes c;
    for (size_t i = 0; i < size_t(Width * Height); ++i) {
        double change = 0, sum = 0;
        for (int k = 0; k < 3; ++k) {
            change = std::max(change, double(std::fabs(picture[4 * i + k] - ground[4 * i + k])));
            sum += picture[4 * i + k] - ground[4 * i + k];
        }
        if (change > 1.5 / 255) {
            (int(i % Width) < split ? c.left : c.right) += 1;
            c.brighter += sum > 0;
        }
    }
    return c;
}

TEST_F(ScreenOverlayArt, TheCreditsScrollUpTheLeftOfThePicture) {
    // The scroll reads u = T.x * 1920 / 1024: the texture ends at this column.
    const int edge = int(std::ceil(Width * 1024.0 / 1920.0));
    const struct {
        const char* name;
        double local;
        float e1;
        bool credits, card;
    } cases[] = {
        {"the team entering", 300, 0, true, false},
        {"the team passing", 700, 0, true, false},
        {"what it was made with", 1250, 0, true, false},
        {"the closing card", 1800, 1, false, true},
        {"nothing yet", 20, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> picture = Draw(ScrollOverlayEffect, c.e1, c.local);
        Save("screen_overlay_scroll_" + std::to_string(int(c.local)) + ".png", picture);
        const Changes changes = Count(picture, edge);
        if (c.credits) {
            EXPECT_GT(changes.brighter, 100) << "light text shows";
            EXPECT_EQ(changes.right, 0) << "the texture's clamped edge stays clear";
        } else if (c.card) {
            EXPECT_GT(changes.brighter, 100);
            EXPECT_GT(changes.right, 0) << "the card spans the picture";
        } else {
            EXPECT_EQ(changes.left + changes.right, 0);
        }
    }
}

TEST_F(ScreenOverlayArt, TheStillCardsDarkenThePictureAndCarryTheirText) {
    for (int layer : {0, 2, 3, 8, 16}) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        const std::vector<float> picture = Draw(ImageOverlayEffect, float(layer) / 255.0f, 0);
        Save("screen_overlay_card_" + std::to_string(layer) + ".png", picture);
        const Changes changes = Count(picture, Width);
        EXPECT_GT(changes.left, Width * Height / 3) << "the wash covers much of the picture";
        EXPECT_GT(changes.brighter, 150) << "light text shows";
    }
}

// The curtain over the cut into the finale: black over the picture, covering
// from the top down to reach = 1.2 e1 - 0.1 with a soft edge 0.1 either side
// (smoothstep), open at "e1" = 0 and closed at 1. An 8-bit target: the blend
// rounds once, the ground's bytes once.
TEST_F(ScreenOverlayArt, TheCurtainComesDownFromTheTopAsItsTrackRises) {
    const std::vector<float> ground = Ground();
    for (const float e1 : {0.0f, 0.3f, 0.7f, 1.0f}) {
        SCOPED_TRACE("e1 " + std::to_string(e1));
        const std::vector<float> picture = Draw(CurtainOverlayEffect, e1, 0.0);
        const double reach = e1 * 1.2 - 0.1;
        int covered = 0;
        for (int y = 0; y < Height; ++y) {
            const double down = 1.0 - (y + 0.5) / Height;
            const double s = std::clamp((down - (reach - 0.1)) / 0.2, 0.0, 1.0);
            const double a = 1.0 - s * s * (3.0 - 2.0 * s);
            covered += a > 0.5;
            for (int x = 0; x < Width; x += 37) {
                const size_t i = 4 * size_t(y * Width + x);
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(picture[i + k], ground[i + k] * (1.0 - a), 1.5 / 255) << "row " << y;
                }
            }
        }
        EXPECT_NEAR(covered, std::clamp(reach, 0.0, 1.0) * Height, 2.0);
    }
}

} // namespace
