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
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"
#include "timeline/timeline.h"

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

// The reference picture over a cleared target; `ambiguous` marks pixels
// whose centre lies within a hair of a sprite's edge, or whose atlas
// coordinate falls where clamping at the texture's border bends the ramp.
std::vector<Rgba> Reference(const std::vector<Sprite>& sprites, double ticks, std::vector<bool>* ambiguous) {
    std::vector<Rgba> picture(size_t(Width * Height), Rgba{0, 0, 0, 0});
    ambiguous->assign(picture.size(), false);
    for (const Sprite& s : sprites) {
        const double f = Fade(s, ticks);
        if (f <= 0) {
            continue;
        }
        const Texels texels = s.layer < 0 ? Column : Atlas;
        const double aspect = (s.u1 - s.u0) * texels.w / ((s.v1 - s.v0) * texels.h);
        const double w = s.height * aspect * Height / Width;
        const double cx = s.x;
        const double cy = s.y + s.rise * (ticks - s.start);
        const double x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - s.height / 2, y1 = cy + s.height / 2;
        for (int py = 0; py < Height; ++py) {
            for (int px = 0; px < Width; ++px) {
                const double x = (px + 0.5) / Width, y = (py + 0.5) / Height;
                const size_t i = size_t(py * Width + px);
                const double hair = 1e-3 / Width;
                if (std::fabs(x - x0) < hair || std::fabs(x - x1) < hair || std::fabs(y - y0) < hair ||
                    std::fabs(y - y1) < hair) {
                    (*ambiguous)[i] = true;
                }
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    continue;
                }
                const double u = s.u0 + (x - x0) / w * (s.u1 - s.u0);
                const double v = s.v0 + (y - y0) / s.height * (s.v1 - s.v0);
                if (u < 0.02 || u > 0.98 || v < 0.02 || v > 0.98) {
                    (*ambiguous)[i] = true;
                }
                const Rgba c = Ramp(s, u, v);
                Rgba& d = picture[i];
                // Source alpha over: colour and alpha both by the source alpha.
                const double a = c[3] * f;
                for (int k = 0; k < 3; ++k) {
                    d[k] = c[k] * a + d[k] * (1 - a);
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
        demo_test::UseDemoTables(Width, Height, {Fbo8000, Fbo5000, Fbo5101}, {SpriteOverlayEffect});
    }

    static void Clear(const std::vector<float>& texels) { demo_test::WriteTexture(Fbo8000, 0, texels); }

    static std::vector<float> Draw(double ticks, const std::vector<float>& ground) {
        Clear(ground);
        PlaybackClock.ticks = ticks;
        PlaybackClock.seconds = ticks / 75.2;
        const ClipData data{&Effects[SpriteOverlayEffect], {}, nullptr, 0, {}, nullptr, 0, {}, nullptr};
        DrawEffect(Fbo8000, SpriteOverlayEffect, data);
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
        {"the presenter fading out under the title fading in", 470, 500},
        {"title and its line, risen a little", 900, 1500},
        {"a caption fading at the fog", 2080, 300},
        {"the tall column passing beside the credits", 14300, 5000},
        {"after the column", 15000, 0},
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
    for (double ticks : {300.0, 900.0, 1900.0, 6500.0, 7950.0, 13400.0, 14300.0}) {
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
