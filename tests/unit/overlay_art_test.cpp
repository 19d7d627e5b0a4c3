// The overlays' text setter and art. Glyph ink is checked against the
// glyph extents a separate HarfBuzz font reports for the same face and
// size; advances against the shaper's sums; the textures against the
// layout rules the overlay effects rely on. Every overlay texture is saved
// under test-output/, laid over a dusk gradient, for a person to look at.

#include "content/demo/loaded_textures.h"
#include "tests/support/egl_context.h"
#include "tools/demo_assets/canvas.h"
#include "tools/demo_assets/overlay_art.h"
#include "tools/demo_assets/text.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace assets;

// Pixels of a canvas with any coverage, as a box [x0, x1) x [y0, y1).
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    double sumX = 0, sum = 0; // coverage-weighted column centre
};

Ink InkOf(const Canvas& c) {
    Ink ink;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const float a = c.premultiplied[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + 3];
            if (a > 0.0f) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
                ink.sumX += a * (x + 0.5);
                ink.sum += a;
            }
        }
    }
    return ink;
}

struct Setter : ::testing::Test {
    static void SetUpTestSuite() { setter = OpenTypesetter(); }
    static void TearDownTestSuite() { CloseTypesetter(setter); }
    static Typesetter* setter;
};
Typesetter* Setter::setter = nullptr;

constexpr Rgba White = {1, 1, 1, 1};

// A HarfBuzz font of the same file at the same scale, apart from the setter.
struct Extents {
    hb_blob_t* blob;
    hb_face_t* face;
    hb_font_t* font;
    Extents(const char* file, const TextStyle& s) {
        blob = hb_blob_create_from_file((std::string(DEJAVU_FONT_DIR) + "/" + file).c_str());
        face = hb_face_create(blob, 0);
        font = hb_font_create(face);
        hb_font_set_scale(font, int(std::lround(s.size * s.widthScale * 64)), int(std::lround(s.size * 64)));
    }
    ~Extents() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

TEST_F(Setter, EachGlyphsInkLandsWhereTheShaperPlacesIt) {
    const struct {
        const char* name;
        const char* file;
        TextStyle style;
        const char* text;
        float x, baseline;
    } cases[] = {
        {"sans at whole pixels", "DejaVuSans.ttf", {Typeface::Sans, 40, 1, 0}, "Hag", 10, 50},
        {"kerned pair, fractional pen", "DejaVuSans.ttf", {Typeface::Sans, 40, 1, 0}, "AVT", 7.37f, 48.6f},
        {"tracked light title",
         "DejaVuSans-ExtraLight.ttf",
         {Typeface::SansExtraLight, 36, 1, 9},
         "PASS",
         4.5f,
         44},
        {"squeezed for the scroll",
         "DejaVuSans-Bold.ttf",
         {Typeface::SansBold, 44, 0.53f, 2},
         "col",
         3.25f,
         50},
        {"italic overhang", "DejaVuSerif-Italic.ttf", {Typeface::SerifItalic, 40, 1, 0}, "jay", 12, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapedLine line = ShapeLine(setter, c.style, c.text);
        ASSERT_EQ(line.glyphs.size(), std::string(c.text).size());
        const Extents reference(c.file, c.style);
        for (const PlacedGlyph& g : line.glyphs) {
            Canvas canvas = MakeCanvas(200, 80);
            ShapedLine one = line;
            one.glyphs = {g};
            DrawLine(setter, canvas, c.style, one, c.x, c.baseline, White);
            hb_glyph_extents_t e;
            ASSERT_TRUE(hb_font_get_glyph_extents(reference.font, g.glyph, &e));
            // Extents in 26.6, y up from the origin; the canvas runs down.
            const double left = c.x + g.x + e.x_bearing / 64.0;
            const double right = left + e.width / 64.0;
            const double top = c.baseline + g.y - e.y_bearing / 64.0;
            const double bottom = top - e.height / 64.0;
            const Ink ink = InkOf(canvas);
            // Anti-aliased edges touch the pixels the outline enters; a sliver
            // under half a step of coverage may leave its pixel blank.
            EXPECT_NEAR(ink.x0, std::floor(left), 1.0) << "glyph " << g.glyph;
            EXPECT_NEAR(ink.x1, std::ceil(right), 1.0) << "glyph " << g.glyph;
            EXPECT_NEAR(ink.y0, std::floor(top), 1.0) << "glyph " << g.glyph;
            EXPECT_NEAR(ink.y1, std::ceil(bottom), 1.0) << "glyph " << g.glyph;
        }
    }
}

TEST_F(Setter, AFractionOfAPixelMovesTheInkByThatFraction) {
    // "l" is a plain upright bar: on a row through it the left edge sits at
    // the first inked pixel plus the part of it left uncovered.
    const TextStyle style = {Typeface::Sans, 32, 1, 0};
    const ShapedLine line = ShapeLine(setter, style, "l");
    const int row = 30; // 10 pixels above the baseline
    double edge[4];
    for (int k = 0; k < 4; ++k) {
        Canvas canvas = MakeCanvas(64, 48);
        DrawLine(setter, canvas, style, line, 20.0f + 0.25f * float(k), 40, White);
        int x = 0;
        while (canvas.premultiplied[(size_t(row) * 64 + size_t(x)) * 4 + 3] == 0.0f) {
            ++x;
        }
        edge[k] = x + 1.0 - canvas.premultiplied[(size_t(row) * 64 + size_t(x)) * 4 + 3];
    }
    for (int k = 1; k < 4; ++k) {
        // Quarters are whole 1/64 steps of the outline; coverage is 8-bit.
        EXPECT_NEAR(edge[k] - edge[0], 0.25 * k, 2.0 / 255) << "quarter pixels: " << k;
    }
}

TEST_F(Setter, AdvancesAddUp) {
    const struct {
        const char* name;
        TextStyle style;
    } cases[] = {{"plain", {Typeface::Sans, 30, 1, 0}},
                 {"tracked", {Typeface::SansExtraLight, 30, 1, 7.5f}},
                 {"squeezed", {Typeface::Mono, 30, 0.5f, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapedLine one = ShapeLine(setter, c.style, "H");
        const ShapedLine four = ShapeLine(setter, c.style, "HHHH");
        // "HH" has no kerning: four glyphs, three gaps of tracking.
        EXPECT_NEAR(four.width, 4 * one.width + 3 * c.style.tracking, 1e-4);
        float pen = 0;
        for (const PlacedGlyph& g : four.glyphs) {
            EXPECT_NEAR(g.x, pen, 1e-4);
            pen += g.advance + c.style.tracking;
        }
        // The advance scales with the width of the em, not its height.
        TextStyle wide = c.style;
        wide.widthScale *= 2;
        wide.tracking = 0;
        TextStyle plain = c.style;
        plain.tracking = 0;
        EXPECT_NEAR(ShapeLine(setter, wide, "HHHH").width, 2 * ShapeLine(setter, plain, "HHHH").width, 0.05);
    }
}

TEST_F(Setter, TheSameLineGivesTheSameBytes) {
    const TextStyle style = {Typeface::SerifItalic, 27.5f, 0.8f, 1.5f};
    Bytes first, second;
    for (Bytes* out : {&first, &second}) {
        Canvas canvas = MakeCanvas(300, 60);
        SetText(setter, canvas, style, "from first light to the last lamp", 150.3f, 40.7f, Align::Centre,
                White);
        AppendRgba8(*out, canvas, White, AlphaStore::Plain);
    }
    EXPECT_EQ(first, second);
    int inked = 0;
    for (size_t i = 3; i < first.size(); i += 4) {
        inked += first[i] > 128;
    }
    EXPECT_GT(inked, 100) << "the line was drawn";
}

TEST(OverlayAlpha, ThirtyTwoBlendsOfTheStoredAlphaBuildTheDrawnOne) {
    for (float a : {0.0f, 0.05f, 0.3f, 0.5f, 0.9f, 1.0f}) {
        const double stored = AlphaForRepeats(a, 32);
        EXPECT_LE(stored, a + 1e-7);
        EXPECT_NEAR(1 - std::pow(1 - stored, 32), a, 1e-5) << a;
    }
}

// --- The textures --------------------------------------------------------------

const uint8_t* Texel(const Bytes& b, const demo::LoadedTexture& t, int layer, int x, int row) {
    return &b[((size_t(layer) * size_t(t.height) + size_t(row)) * size_t(t.width) + size_t(x)) * 4];
}

// Lays a layer over a dusk gradient with a faint checker (so that the clear
// ground shows) and saves it; `repeats` blends of each texel, as drawn.
void SaveOver(const std::string& name, const Bytes& b, const demo::LoadedTexture& t, int layer, int repeats) {
    std::vector<unsigned char> rgba;
    for (int row = 0; row < t.height; ++row) {
        const double v = (row + 0.5) / t.height;
        for (int x = 0; x < t.width; ++x) {
            const double check = ((x / 16 + row / 16) % 2) ? 0.03 : 0.0;
            const double ground[3] = {0.18 + 0.22 * v + check, 0.16 + 0.26 * v + check,
                                      0.16 + 0.36 * v + check};
            const uint8_t* p = Texel(b, t, layer, x, row);
            const double a = 1 - std::pow(1 - p[3] / 255.0, repeats);
            for (int c = 0; c < 3; ++c) {
                rgba.push_back(
                    static_cast<unsigned char>(std::lround(255 * (ground[c] * (1 - a) + p[c] / 255.0 * a))));
            }
            rgba.push_back(255);
        }
    }
    SaveRgbaPng(name.c_str(), t.width, t.height, rgba.data());
}

TEST(OverlayTextures, EachHasItsSizeSomethingToShowAndIsSaved) {
    for (const demo::LoadedTexture& t : demo::LoadedTextures) {
        if (!IsOverlayTexture(t.id)) {
            continue;
        }
        SCOPED_TRACE("texture " + std::to_string(t.id));
        const Bytes b = MakeOverlayTexture(t);
        ASSERT_EQ(int64_t(b.size()), demo::ImageBytes(t));
        const int layers = t.depth > 0 ? t.depth : 1;
        for (int layer = 0; layer < layers; ++layer) {
            // Text: texels both nearly opaque and clear, in one layer.
            int solid = 0, clear = 0;
            for (int row = 0; row < t.height; ++row) {
                for (int x = 0; x < t.width; ++x) {
                    const uint8_t a = Texel(b, t, layer, x, row)[3];
                    const double shown = 1 - std::pow(1 - a / 255.0, t.id == 5001 ? 32 : 1);
                    solid += shown > 0.9 && Texel(b, t, layer, x, row)[0] > 128;
                    clear += shown < 0.6;
                }
            }
            EXPECT_GT(solid, 200) << "layer " << layer;
            EXPECT_GT(clear, t.width * t.height / 3) << "layer " << layer;
            SaveOver("overlay_" + std::to_string(t.id) + (layers > 1 ? "_" + std::to_string(layer) : "") +
                         ".png",
                     b, t, layer, t.id == 5001 ? 32 : 1);
        }
    }
}

TEST(OverlayTextures, AreTheSameOnEveryRun) {
    for (int id : {5201, 5104}) {
        const demo::LoadedTexture& t = demo::FindLoadedTexture(id);
        EXPECT_EQ(MakeOverlayTexture(t), MakeOverlayTexture(t)) << id;
    }
}

// The atlas: each entry's ink inside its own slot, clear of the slot's
// edges, so that the sprite layer's rectangles hold exactly one line.
TEST(OverlayTextures, AtlasLinesStayInsideTheirSlots) {
    const demo::LoadedTexture& t = demo::FindLoadedTexture(5000);
    const Bytes b = MakeOverlayTexture(t);
    for (int layer = 0; layer < t.depth; ++layer) {
        const int height = AtlasSlotHeight(layer);
        for (int slot = 0; slot < AtlasSize / height; ++slot) {
            bool used = false;
            for (const AtlasEntry& e : AtlasEntries()) {
                used |= e.layer == layer && e.slot == slot;
            }
            int inked = 0, onEdge = 0;
            for (int row = slot * height; row < (slot + 1) * height; ++row) {
                for (int x = 0; x < t.width; ++x) {
                    const bool ink = Texel(b, t, layer, x, row)[3] != 0;
                    inked += ink;
                    onEdge += ink && (row == slot * height || row == (slot + 1) * height - 1 || x < 2 ||
                                      x >= t.width - 2);
                }
            }
            SCOPED_TRACE("layer " + std::to_string(layer) + " slot " + std::to_string(slot));
            EXPECT_EQ(inked > 0, used);
            EXPECT_EQ(onEdge, 0);
        }
    }
}

// The scroll overlay clamps 5200 to its edges over most of the screen, and
// its two layers share the screen where the first's lowest tenth meets the
// second's highest: all of that must be clear.
TEST(OverlayTextures, ScrollingCreditsLeaveTheirEdgesAndOverlapClear) {
    const demo::LoadedTexture& t = demo::FindLoadedTexture(5200);
    const Bytes b = MakeOverlayTexture(t);
    const int tenth = (t.height + 9) / 10;
    for (int layer = 0; layer < 2; ++layer) {
        int stray = 0;
        for (int row = 0; row < t.height; ++row) {
            for (int x = 0; x < t.width; ++x) {
                const bool edge = row == 0 || row == t.height - 1 || x == 0 || x == t.width - 1;
                const bool shared = layer == 0 ? row < tenth : row >= t.height - tenth;
                stray += (edge || shared) && Texel(b, t, layer, x, row)[3] != 0;
            }
        }
        EXPECT_EQ(stray, 0) << "layer " << layer;
    }
}

} // namespace
