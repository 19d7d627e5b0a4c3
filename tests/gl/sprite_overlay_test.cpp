// The sprite layer through the real engine on a small 16:9 target. The
// title atlas and the tall column are overwritten with ramps (red = u,
// green = v, blue names the source), which linear filtering and mipmaps
// keep exact at every level, so that each pixel's colour says which atlas
// coordinate it shows. A CPU reference, written here from the placement
// rules, walks the sprite table as the shader source holds it and lays the
// sprites over each other. The real art is drawn too and saved.
//
// Tolerance: the ramps are stored in 8 bits (half a step), the generated
// mip levels round once more each (about three levels at this size) and
// the 8-bit target rounds the result: 3/255 in all.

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
#include <string>
#include <vector>

namespace {

using namespace demo;
using demo_test::DrawEffect;

constexpr int Width = 384;
constexpr int Height = 216;
constexpr double Tolerance = 3.0 / 255;

struct Sprite {
    double u0, v0, u1, v1;
    double layer, x, y, height;
    double start, end, fade, rise;
};

// The table as the shader source holds it: every vec4 after "Sprites[]".
std::vector<Sprite> SpriteTable() {
    const std::string source = Content.shaderSourceBlob + OverlaySpritesVertSource;
    const size_t at = source.find("const vec4 Sprites[]");
    const size_t end = source.find(");", at);
    const std::string table = source.substr(at, end - at);
    std::vector<double> numbers;
    const std::regex vec("vec4\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    for (auto m = std::sregex_iterator(table.begin(), table.end(), vec); m != std::sregex_iterator(); ++m) {
        for (int k = 1; k <= 4; ++k) {
            numbers.push_back(std::stod((*m)[k].str()));
        }
    }
    std::vector<Sprite> sprites;
    for (size_t i = 0; i + 12 <= numbers.size(); i += 12) {
        const double* n = &numbers[i];
        sprites.push_back({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11]});
    }
    return sprites;
}

struct Texels {
    int w, h;
};
constexpr Texels Atlas = {1024, 1024};
constexpr Texels Column = {609, 1266};

double Fade(const Sprite& s, double t) {
    const double x = std::clamp(std::min(t - s.start, s.end - t) / s.fade, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

using Rgba = std::array<double, 4>;

// What the ramps give at atlas coordinate (u, v) of a sprite's source.
Rgba Ramp(const Sprite& s, double u, double v) {
    return {u, v, s.layer < 0 ? 0.25 : s.layer * 0.5, 1.0};
}

// How an effect of the sprite layer shows the table: while fading a sprite
// sits `rise` picture heights lower and `grow` times larger; its colour is
// tinted; its alpha pulses with the beat (24 ticks), 1 on the beat and down
// to 0.6 before the next.
struct Manner {
    double rise = 0.0;
    double grow = 0.0;
    std::array<double, 3> tint = {1.0, 1.0, 1.0};
    bool beat = false;
};

// The reference picture over a cleared target; `ambiguous` marks pixels
// whose centre lies within a hair of a sprite's edge, or whose atlas
// coordinate falls where clamping at the texture's border bends the ramp.
std::vector<Rgba> Reference(const std::vector<Sprite>& sprites, double ticks, std::vector<bool>* ambiguous,
                            const Manner& manner = {}) {
    std::vector<Rgba> picture(size_t(Width * Height), Rgba{0, 0, 0, 0});
    ambiguous->assign(picture.size(), false);
    for (const Sprite& s : sprites) {
        const double f = Fade(s, ticks);
        if (f <= 0) {
            continue;
        }
        const Texels texels = s.layer < 0 ? Column : Atlas;
        const double aspect = (s.u1 - s.u0) * texels.w / ((s.v1 - s.v0) * texels.h);
        const double scale = 1.0 + manner.grow * (1.0 - f);
        const double h = s.height * scale;
        const double w = s.height * aspect * Height / Width * scale;
        const double cx = s.x;
        const double cy = s.y + s.rise * (ticks - s.start) - manner.rise * (1.0 - f);
        const double x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
        const double pulse =
            manner.beat ? 0.6 + 0.4 * (1.0 - (ticks / 24.0 - std::floor(ticks / 24.0))) : 1.0;
        for (int py = 0; py < Height; ++py) {
            for (int px = 0; px < Width; ++px) {
                const double x = (px + 0.5) / Width, y = (py + 0.5) / Height;
                const size_t i = size_t(py * Width + px);
                // The rasteriser snaps corners to 1/256 of a pixel.
                const double hairX = 4e-3 / Width, hairY = 4e-3 / Height;
                if (std::fabs(x - x0) < hairX || std::fabs(x - x1) < hairX || std::fabs(y - y0) < hairY ||
                    std::fabs(y - y1) < hairY) {
                    (*ambiguous)[i] = true;
                }
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    continue;
                }
                const double u = s.u0 + (x - x0) / w * (s.u1 - s.u0);
                const double v = s.v0 + (y - y0) / h * (s.v1 - s.v0);
                if (u < 0.02 || u > 0.98 || v < 0.02 || v > 0.98) {
                    (*ambiguous)[i] = true;
                }
                const Rgba c = Ramp(s, u, v);
                Rgba& d = picture[i];
                // Source alpha over: colour and alpha both by the source alpha.
                const double a = c[3] * f * pulse;
                for (int k = 0; k < 3; ++k) {
                    d[k] = c[k] * manner.tint[static_cast<size_t>(k)] * a + d[k] * (1 - a);
                }
                d[3] = a * a + d[3] * (1 - a);
            }
        }
    }
    return picture;
}

class SpriteOverlay : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        demo_test::UseDemoTables(
            Width, Height, {Fbo8000, Fbo5000, Fbo5101},
            {SpriteOverlayEffect, SpriteRiseEffect, SpriteSettleEffect, SpriteBeatEffect, SpriteDuskEffect});
    }

    static void Clear(const std::vector<float>& texels) { demo_test::WriteTexture(Fbo8000, 0, texels); }

    static std::vector<float> Draw(double ticks, const std::vector<float>& ground,
                                   EffectIndex effect = SpriteOverlayEffect) {
        Clear(ground);
        PlaybackClock.ticks = ticks;
        PlaybackClock.seconds = ticks / 75.2;
        const ClipData data{&Effects[effect], {}, nullptr, 0, {}, nullptr, 0, {}, nullptr};
        DrawEffect(Fbo8000, effect, data);
        return demo_test::ReadTexture(Fbo8000, 0);
    }

    // Replaces level 0 of a loaded target's texture with `texels` (RGBA8,
    // all layers) and generates its mip levels again; returns what it held.
    static std::vector<uint8_t> Swap(RenderTargetIndex t, const std::vector<uint8_t>& texels) {
        const RenderTargetDesc& r = Content.renderTargets[t];
        const GLenum kind = r.depth > 0 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        std::vector<uint8_t> old(size_t(r.width) * size_t(r.height) * size_t(std::max(1, r.depth)) * 4);
        glBindTexture(kind, r.textures[0]);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGetTexImage(kind, 0, GL_RGBA, GL_UNSIGNED_BYTE, old.data());
        if (kind == GL_TEXTURE_2D_ARRAY) {
            glTexSubImage3D(kind, 0, 0, 0, 0, r.width, r.height, r.depth, GL_RGBA, GL_UNSIGNED_BYTE,
                            texels.data());
        } else {
            glTexSubImage2D(kind, 0, 0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
        // The atlas's levels are generated from level 0 (the column has none).
        if ((r.flags & RenderTargetFlags::Mipmapped) != 0) {
            glGenerateMipmap(kind);
        }
        glBindTexture(kind, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return old;
    }
};

std::vector<uint8_t> Ramps(int w, int h, int layers, double blue) {
    std::vector<uint8_t> texels;
    for (int layer = 0; layer < layers; ++layer) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                texels.push_back(uint8_t(std::lround((x + 0.5) / w * 255)));
                texels.push_back(uint8_t(std::lround((y + 0.5) / h * 255)));
                texels.push_back(uint8_t(std::lround((layers > 1 ? layer * 0.5 : blue) * 255)));
                texels.push_back(255);
            }
        }
    }
    return texels;
}

void Save(const std::string& name, const std::vector<float>& rgba) {
    std::vector<unsigned char> bytes;
    for (float v : rgba) {
        bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    }
    SaveRgbaPng(name.c_str(), Width, Height, bytes.data());
}

TEST_F(SpriteOverlay, TheTableHasOneInstancePerSpriteAndNamesRealSlots) {
    const std::vector<Sprite> sprites = SpriteTable();
    ASSERT_EQ(int(sprites.size()), Effects[SpriteOverlayEffect].instanceCount);
    for (const Sprite& s : sprites) {
        SCOPED_TRACE("sprite from tick " + std::to_string(s.start));
        EXPECT_LT(s.start, s.end);
        EXPECT_GT(s.fade, 0);
        if (s.layer >= 0) {
            // Whole strips of the atlas: an eighth on layer 0, a sixteenth above.
            const double strip = s.layer == 0 ? 1.0 / 8 : 1.0 / 16;
            EXPECT_EQ(s.u0, 0.0);
            EXPECT_EQ(s.u1, 1.0);
            EXPECT_NEAR(s.v1 - s.v0, strip, 1e-9);
            EXPECT_NEAR(std::fmod(s.v0, strip), 0.0, 1e-9);
        }
    }
}

TEST_F(SpriteOverlay, SpritesLandWhereTheTablePlacesThem) {
    const std::vector<Sprite> sprites = SpriteTable();
    const std::vector<uint8_t> atlas = Swap(Fbo5000, Ramps(Atlas.w, Atlas.h, 3, 0));
    const std::vector<uint8_t> column = Swap(Fbo5101, Ramps(Column.w, Column.h, 1, 0.25));
    const std::vector<float> black(size_t(Width * Height * 4), 0.0f);
    const struct {
        const char* name;
        double ticks;
        int minimumCovered; // pixels some sprite covers
    } cases[] = {
        {"before anything", 40, 0},
        {"the precomputation frame", -1, 0},
        {"the presenter", 480, 500},
        {"the ride's title, its line and its distance", 8700, 1500},
        {"the fog's title and lines fading out", 2830, 300},
        {"a caption in the lower right of the ride", 9000, 300},
        {"the tall column passing beside the credits", 14300, 5000},
        {"between the column and the lines under the nightfall inset", 14540, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> picture = Draw(c.ticks, black);
        Save("sprite_overlay_ramps_" + std::to_string(int(c.ticks)) + ".png", picture);
        std::vector<bool> ambiguous;
        const std::vector<Rgba> expected = Reference(sprites, c.ticks, &ambiguous);
        int covered = 0, wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            covered += expected[i][3] > 0;
            if (ambiguous[i]) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                if (std::fabs(picture[4 * i + k] - expected[i][k]) > Tolerance && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << i % Width << "," << i / Width << " channel " << k << ": "
                                  << picture[4 * i + k] << " against " << expected[i][k];
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GE(covered, c.minimumCovered);
        if (c.minimumCovered == 0) {
            EXPECT_EQ(covered, 0) << "no sprite is due";
        }
    }
    Swap(Fbo5000, atlas);
    Swap(Fbo5101, column);
}

// The sprite layer's manners: titles rising into place, captions settling
// from larger, lines pulsing with the beat, warm lines; each against the
// reference at moments when sprites fade in, fade out or stand.
TEST_F(SpriteOverlay, EachMannerMovesTintsOrPulsesTheSpritesAsDescribed) {
    const std::vector<Sprite> sprites = SpriteTable();
    const std::vector<uint8_t> atlas = Swap(Fbo5000, Ramps(Atlas.w, Atlas.h, 3, 0));
    const std::vector<uint8_t> column = Swap(Fbo5101, Ramps(Column.w, Column.h, 1, 0.25));
    const std::vector<float> black(size_t(Width * Height * 4), 0.0f);
    Manner rise, settle, beat, dusk;
    rise.rise = 0.03;
    settle.grow = 0.15;
    beat.beat = true;
    dusk.tint = {1.0, 0.82, 0.6};
    const struct {
        const char* name;
        EffectIndex effect;
        Manner manner;
    } manners[] = {{"rise", SpriteRiseEffect, rise},
                   {"settle", SpriteSettleEffect, settle},
                   {"beat", SpriteBeatEffect, beat},
                   {"dusk", SpriteDuskEffect, dusk}};
    for (const auto& m : manners) {
        SCOPED_TRACE(m.name);
        int differs = 0;
        for (size_t k = 0; k < sprites.size(); k += 5) {
            const Sprite& s = sprites[k];
            for (double ticks :
                 {s.start + 0.4 * s.fade, 0.5 * (s.start + s.end) + 7.0, s.end - 0.3 * s.fade}) {
                SCOPED_TRACE("tick " + std::to_string(ticks));
                const std::vector<float> picture = Draw(ticks, black, m.effect);
                std::vector<bool> ambiguous, plainAmbiguous;
                const std::vector<Rgba> expected = Reference(sprites, ticks, &ambiguous, m.manner);
                const std::vector<Rgba> plain = Reference(sprites, ticks, &plainAmbiguous);
                int wrong = 0;
                for (size_t i = 0; i < expected.size(); ++i) {
                    if (ambiguous[i]) {
                        continue;
                    }
                    for (int c = 0; c < 4; ++c) {
                        differs += std::fabs(expected[i][c] - plain[i][c]) > Tolerance;
                        if (std::fabs(picture[4 * i + c] - expected[i][c]) > Tolerance && wrong++ < 5) {
                            ADD_FAILURE() << "pixel " << i % Width << "," << i / Width << " channel " << c
                                          << ": " << picture[4 * i + c] << " against " << expected[i][c];
                        }
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
        EXPECT_GT(differs, 100) << "the manner shows against the plain layer";
    }
    Swap(Fbo5000, atlas);
    Swap(Fbo5101, column);
}

// The real atlas over a dusk ground: text inside the sprites' rectangles
// only, and saved for a person to look at.
TEST_F(SpriteOverlay, TheRealTitlesShowInsideTheirRectangles) {
    const std::vector<Sprite> sprites = SpriteTable();
    std::vector<float> ground;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const float v = (y + 0.5f) / Height;
            ground.insert(ground.end(), {0.16f + 0.2f * v, 0.14f + 0.25f * v, 0.15f + 0.35f * v, 1.0f});
        }
    }
    for (double ticks : {480.0, 2600.0, 5900.0, 6500.0, 8700.0, 10300.0, 13400.0, 14300.0, 15200.0}) {
        SCOPED_TRACE("tick " + std::to_string(ticks));
        const std::vector<float> picture = Draw(ticks, ground);
        Save("sprite_overlay_" + std::to_string(int(ticks)) + ".png", picture);
        // Inside some active rectangle the ground changes somewhere; outside
        // every one it stays as it was.
        std::vector<bool> ambiguous;
        const std::vector<Rgba> covered = Reference(sprites, ticks, &ambiguous);
        int changedInside = 0, changedOutside = 0;
        for (size_t i = 0; i < covered.size(); ++i) {
            double change = 0;
            for (int k = 0; k < 3; ++k) {
                change = std::max(change, double(std::fabs(picture[4 * i + k] - ground[4 * i + k])));
            }
            const bool changed = change > 2.0 / 255;
            if (covered[i][3] > 0) {
                changedInside += changed;
            } else if (!ambiguous[i]) {
                changedOutside += changed;
            }
        }
        EXPECT_GT(changedInside, 40) << "the text shows";
        EXPECT_EQ(changedOutside, 0) << "nothing outside the sprites";
    }
}

} // namespace
