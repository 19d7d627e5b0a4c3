// The images over the show (passes 81 to 83, overlay/) on a small 16:9
// target through the real engine, over a coloured ground: each card effect
// with its own clip's tracks evaluated at chosen show ticks, against a CPU
// reference written here from the loaded texels (bilinear, clamped to the
// edge), the rectangle the card covers on the screen and source-alpha
// blending of straight alpha. Then the screen passes' clip tables: the
// sprite layer's clips never draw one sprite twice at a time, and the cards
// come one at a time.
//
// Tolerance: RGBA8 textures filter with 8-bit weights (up to about 1/255 off
// the exact mix of neighbouring texels), the fade and the blend run in float
// and the 8-bit target rounds once more: 3/255.

#include "animation/uniform_track.h"
#include "audio/playback_clock.h"
#include "content/demo/shader_sources.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace demo;

constexpr int W = 128;
constexpr int H = 72;
constexpr double Tolerance = 3.0 / 255;
constexpr int32_t ShowEnd = 16128;

using Rgba = std::array<double, 4>;
// (x0, y0, x1, y1): on the screen in picture units, y up; in the texture.
using Rect = std::array<double, 4>;

// The ground under the overlays: smooth ramps in exact 8-bit steps.
std::vector<float> Ground() {
    std::vector<float> g;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            g.push_back(float(40 + x) / 255.0f);
            g.push_back(float(60 + 2 * y) / 255.0f);
            g.push_back(float(200 - x) / 255.0f);
            g.push_back(1.0f);
        }
    }
    return g;
}

// A loaded texture's level 0 as the engine built it, rows bottom-up.
struct Texels {
    int w = 0, h = 0, layers = 1;
    std::vector<uint8_t> bytes;

    Rgba At(int layer, int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* t = &bytes[4 * (size_t(layer) * w * h + size_t(y) * w + size_t(x))];
        return {t[0] / 255.0, t[1] / 255.0, t[2] / 255.0, t[3] / 255.0};
    }
    // Linear filtering at (u, v), clamped to the edge.
    Rgba Sample(int layer, double u, double v) const {
        const double x = u * w - 0.5, y = v * h - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        Rgba c{};
        for (int k = 0; k < 4; ++k) {
            c[k] = (1 - fy) * ((1 - fx) * At(layer, x0, y0)[k] + fx * At(layer, x0 + 1, y0)[k]) +
                   fy * ((1 - fx) * At(layer, x0, y0 + 1)[k] + fx * At(layer, x0 + 1, y0 + 1)[k]);
        }
        return c;
    }
};

Texels Read(RenderTargetIndex target) {
    const RenderTargetDesc& r = Content.renderTargets[target];
    Texels t;
    t.w = r.width;
    t.h = r.height;
    t.layers = std::max(1, r.depth);
    t.bytes.resize(size_t(t.w) * t.h * t.layers * 4);
    const GLenum kind = r.depth > 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    glBindTexture(kind, r.textures[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(kind, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.bytes.data());
    glBindTexture(kind, 0);
    return t;
}

double Smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Where each card lies: the whole picture, the bottom 3/8 of the picture
// showing the bottom 3/8 of the plate, or the inset in the upper right,
// which fades out over the outer eighth of its texture coordinates.
enum class Place { Whole, Bottom, Inset };

struct Card {
    EffectIndex effect;
    RenderTargetIndex texture;
    Place place;
};

Rect ScreenRect(Place p) {
    switch (p) {
    case Place::Bottom:
        return {0, 0, 1, 0.375};
    case Place::Inset:
        return {0.5, 0.48, 0.98, 0.96};
    default:
        return {0, 0, 1, 1};
    }
}

Rect SourceRect(Place p) {
    return p == Place::Bottom ? Rect{0, 0, 1, 0.375} : Rect{0, 0, 1, 1};
}

// The picture after the card with fade `fade` and layer `layer` over the
// ground; `edge` marks pixel centres within a hair of the rectangle's edge.
std::vector<Rgba> Reference(const Card& card, const Texels& tex, double fade, int layer,
                            const std::vector<float>& ground, std::vector<bool>* edge,
                            std::vector<bool>* inside) {
    const Rect s = ScreenRect(card.place), src = SourceRect(card.place);
    std::vector<Rgba> out(size_t(W * H));
    edge->assign(out.size(), false);
    inside->assign(out.size(), false);
    for (int py = 0; py < H; ++py) {
        for (int px = 0; px < W; ++px) {
            const size_t i = size_t(py * W + px);
            const double x = (px + 0.5) / W, y = (py + 0.5) / H;
            Rgba d = {ground[4 * i], ground[4 * i + 1], ground[4 * i + 2], ground[4 * i + 3]};
            const double hair = 1e-6;
            (*edge)[i] = std::fabs(x - s[0]) < hair || std::fabs(x - s[2]) < hair ||
                         std::fabs(y - s[1]) < hair || std::fabs(y - s[3]) < hair;
            if (fade > 0 && x > s[0] && x < s[2] && y > s[1] && y < s[3]) {
                (*inside)[i] = true;
                const double u = src[0] + (x - s[0]) / (s[2] - s[0]) * (src[2] - src[0]);
                const double v = src[1] + (y - s[1]) / (s[3] - s[1]) * (src[3] - src[1]);
                const Rgba c = tex.Sample(layer, u, v);
                double a = c[3] * fade;
                if (card.place == Place::Inset) {
                    a *= Smoothstep(0, 0.125, u) * Smoothstep(0, 0.125, 1 - u) * Smoothstep(0, 0.125, v) *
                         Smoothstep(0, 0.125, 1 - v);
                }
                for (int k = 0; k < 3; ++k) {
                    d[k] = c[k] * a + d[k] * (1 - a);
                }
                d[3] = a * a + d[3] * (1 - a);
            }
            out[i] = d;
        }
    }
    return out;
}

// The clip of pass 81 or 83 that runs `data` at show tick `ticks`.
const ClipDesc* ClipAt(ClipDataIndex data, double ticks) {
    for (int32_t p : {81, 83}) {
        const PassDesc& pass = PassTable[p];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            if (clip.clipData == &ClipDataRecords[data] && clip.startTick <= ticks &&
                ticks < clip.startTick + clip.durationTicks) {
                return &clip;
            }
        }
    }
    return nullptr;
}

void Save(const std::string& name, const std::vector<float>& rgba) {
    std::vector<unsigned char> bytes;
    for (float v : rgba) {
        bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    }
    SaveRgbaPng(name.c_str(), W, H, bytes.data());
}

class DemoImages : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        demo_test::UseDemoTables(W, H, {Fbo8000, Fbo5100, Fbo5102, Fbo5103, Fbo5104, Fbo5105, Fbo5106},
                                 {TitleCardEffect, SectionCardEffect, RouteCardEffect, RestStopPlateEffect,
                                  PassPlateEffect, NightfallEffect});
    }
};

TEST_F(DemoImages, EachCardDrawsItsImageInItsRectangleWithItsFade) {
    const struct {
        const char* name;
        Card card;
        ClipDataIndex data;
        double ticks;
        double fade; // what the clip's fade gives at that tick
        int layer;
    } cases[] = {
        {"the title card, held", {TitleCardEffect, Fbo5100, Place::Whole}, TitleCardData, 1068, 1.0, 0},
        {"the title card, half faded in",
         {TitleCardEffect, Fbo5100, Place::Whole},
         TitleCardData,
         816,
         0.5,
         0},
        {"section card I on the dawn",
         {SectionCardEffect, Fbo5102, Place::Whole},
         SectionCardsData,
         100,
         1.0,
         0},
        {"section card II in the fog",
         {SectionCardEffect, Fbo5102, Place::Whole},
         SectionCardsData,
         1636,
         1.0,
         1},
        {"section card IV on the drop",
         {SectionCardEffect, Fbo5102, Place::Whole},
         SectionCardsData,
         5476,
         1.0,
         3},
        {"section card VI, half faded out",
         {SectionCardEffect, Fbo5102, Place::Whole},
         SectionCardsData,
         13224,
         0.5,
         5},
        {"no section card between sections",
         {SectionCardEffect, Fbo5102, Place::Whole},
         SectionCardsData,
         2500,
         0.0,
         1},
        {"the road's profile", {RouteCardEffect, Fbo5103, Place::Whole}, RouteCardData, 8072, 1.0, 0},
        {"the rest stop's plate",
         {RestStopPlateEffect, Fbo5104, Place::Bottom},
         RestStopPlateData,
         2028,
         1.0,
         0},
        {"the pass's plate", {PassPlateEffect, Fbo5105, Place::Bottom}, PassPlateData, 12780, 1.0, 0},
        {"nightfall, held", {NightfallEffect, Fbo5106, Place::Inset}, NightfallData, 14992, 1.0, 0},
        {"nightfall, half faded in", {NightfallEffect, Fbo5106, Place::Inset}, NightfallData, 14640, 0.5, 0},
    };
    const std::vector<float> ground = Ground();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipDesc* clip = ClipAt(c.data, c.ticks);
        ASSERT_NE(clip, nullptr) << "no clip runs the card at tick " << c.ticks;
        const ClipData& record = *clip->clipData;
        ASSERT_EQ(record.effect, &Effects[c.card.effect]);
        // The clip's tracks at its local time, as the frame would leave them.
        std::vector<UniformTrack> tracks(record.uniformTracks,
                                         record.uniformTracks + record.uniformTrackCount);
        for (UniformTrack& t : tracks) {
            t.value = EvaluateUniformTrack(&t, c.ticks - clip->startTick);
        }
        ASSERT_GE(tracks.size(), 1u);
        EXPECT_NEAR(tracks[0].value, c.fade, 2e-3) << "the fade";
        if (c.card.effect == SectionCardEffect) {
            ASSERT_EQ(tracks.size(), 2u);
            EXPECT_EQ(std::lround(tracks[1].value * 255.0), c.layer) << "the layer";
        }
        ClipData data = record;
        data.uniformTracks = tracks.data();

        demo_test::WriteTexture(Fbo8000, 0, ground);
        PlaybackClock.ticks = c.ticks;
        PlaybackClock.seconds = c.ticks / 75.2;
        demo_test::DrawEffect(Fbo8000, c.card.effect, data);
        const std::vector<float> picture = demo_test::ReadTexture(Fbo8000, 0);
        Save("demo_images_" + std::to_string(int(c.ticks)) + ".png", picture);

        const Texels tex = Read(c.card.texture);
        std::vector<bool> edge, inside;
        const std::vector<Rgba> expected = Reference(c.card, tex, c.fade, c.layer, ground, &edge, &inside);
        int wrong = 0, changedOutside = 0, visible = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (edge[i]) {
                continue;
            }
            double change = 0;
            for (int k = 0; k < 3; ++k) {
                change = std::max(change, std::fabs(expected[i][k] - ground[4 * i + k]));
                const double got = picture[4 * i + k];
                if (std::fabs(got - expected[i][k]) > Tolerance && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << i % W << "," << i / W << " channel " << k << ": " << got
                                  << " against " << expected[i][k];
                }
                if (!inside[i]) {
                    changedOutside += std::fabs(got - ground[4 * i + k]) > 0.5 / 255;
                }
            }
            visible += change > 8.0 / 255;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(changedOutside, 0) << "nothing outside the card's rectangle changes";
        if (c.fade > 0) {
            EXPECT_GT(visible, 40) << "the image shows clearly over the ground";
        } else {
            EXPECT_EQ(visible, 0);
        }
    }
}

// --- The screen passes' tables ------------------------------------------------

struct Sprite {
    double start, end, fade;
};

// The sprite table's windows as the sprite layer's vertex stage holds
// them: every third vec4 of the table is (start, end, fade, rise).
std::vector<Sprite> SpriteWindows() {
    const std::string source = Content.shaderSourceBlob + OverlaySpritesVertSource;
    const size_t at = source.find("const vec4 Sprites[]");
    const std::string table = source.substr(at, source.find(");", at) - at);
    const std::regex vec("vec4\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    std::vector<Sprite> sprites;
    int row = 0;
    for (auto m = std::sregex_iterator(table.begin(), table.end(), vec); m != std::sregex_iterator(); ++m) {
        if (row++ % 3 == 2) {
            sprites.push_back({std::stod((*m)[1].str()), std::stod((*m)[2].str()), std::stod((*m)[3].str())});
        }
    }
    return sprites;
}

TEST(DemoImageTables, TheSpriteClipsNeverDrawOneSpriteTwiceAtATime) {
    Content = DemoContent();
    const std::vector<Sprite> sprites = SpriteWindows();
    ASSERT_EQ(int(sprites.size()), Effects[SpriteOverlayEffect].instanceCount);
    const PassDesc& pass = PassTable[82];
    std::set<const ClipData*> records;
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        // One of the sprite layer's manners: the same table, drawn alike.
        const EffectDesc* e = pass.clips[c].clipData->effect;
        EXPECT_TRUE(e == &Effects[SpriteOverlayEffect] || e == &Effects[SpriteRiseEffect] ||
                    e == &Effects[SpriteSettleEffect] || e == &Effects[SpriteBeatEffect] ||
                    e == &Effects[SpriteDuskEffect]);
        EXPECT_EQ(e->instanceCount, Effects[SpriteOverlayEffect].instanceCount);
        records.insert(pass.clips[c].clipData);
    }
    EXPECT_EQ(int(records.size()), pass.clipCount) << "each clip has its own clip data";
    // Every tick a sprite shows (fade above 0) is drawn by exactly one clip:
    // never twice over itself, never cut off.
    for (size_t s = 0; s < sprites.size(); ++s) {
        const Sprite& sp = sprites[s];
        int bad = 0;
        for (int32_t t = int32_t(std::ceil(sp.start)); t <= int32_t(std::floor(sp.end)); ++t) {
            if (std::min(t - sp.start, sp.end - t) <= 0) {
                continue;
            }
            int drawing = 0;
            for (int32_t c = 0; c < pass.clipCount; ++c) {
                const ClipDesc& clip = pass.clips[c];
                drawing += clip.startTick <= t && t < clip.startTick + clip.durationTicks;
            }
            if (drawing != 1 && bad++ < 3) {
                ADD_FAILURE() << "sprite " << s << " drawn by " << drawing << " clips at tick " << t;
            }
        }
    }
    // Each clip is one group: it holds the whole window of a sprite, and
    // every sprite's window lies in one clip.
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipDesc& clip = pass.clips[c];
        bool holdsOne = false;
        for (const Sprite& sp : sprites) {
            holdsOne =
                holdsOne || (clip.startTick <= sp.start && sp.end <= clip.startTick + clip.durationTicks);
        }
        EXPECT_TRUE(holdsOne) << "clip " << c << " from tick " << clip.startTick;
    }
}

TEST(DemoImageTables, TheScreenPassesClipsAreOrderedLongEnoughAndOwnTheirData) {
    std::set<const ClipData*> records;
    int32_t clips = 0;
    for (int32_t p : {81, 82, 83}) {
        const PassDesc& pass = PassTable[p];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            SCOPED_TRACE("pass " + std::to_string(p) + ", clip " + std::to_string(c));
            EXPECT_GE(clip.durationTicks, 96);
            EXPECT_LE(clip.startTick + clip.durationTicks, ShowEnd);
            if (c > 0) {
                EXPECT_LE(pass.clips[c - 1].startTick, clip.startTick) << "clips in ascending start order";
            }
            records.insert(clip.clipData);
            ++clips;
        }
    }
    EXPECT_EQ(int32_t(records.size()), clips) << "no clip data serves two clips";
}

// The cards come one at a time: at no tick do two of pass 81's and 83's
// card clips have a fade above 0, and none shows over the still view's
// own cards (3456 to 5376).
TEST(DemoImageTables, TheCardsComeOneAtATime) {
    const ClipDataIndex cards[] = {SectionCardsData, TitleCardData, RestStopPlateData,
                                   RouteCardData,    PassPlateData, NightfallData};
    for (int32_t t = 0; t < ShowEnd; ++t) {
        std::vector<int> showing;
        for (ClipDataIndex d : cards) {
            const ClipDesc* clip = ClipAt(d, t);
            if (clip != nullptr &&
                EvaluateUniformTrack(&clip->clipData->uniformTracks[0], t - clip->startTick) > 0.0f) {
                showing.push_back(d);
            }
        }
        ASSERT_LE(showing.size(), 1u) << "two cards at tick " << t;
        if (t >= 3456 && t < 5376) {
            ASSERT_TRUE(showing.empty()) << "a card over the still view's cards at tick " << t;
        }
    }
}

} // namespace
