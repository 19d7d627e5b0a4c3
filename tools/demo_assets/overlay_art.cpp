// The overlay art. Titles are light and widely spaced, captions small and
// warm; grounds are dark washes that leave the world visible under them.
// Cards are laid out on a 480 x 270 grid and scaled to each texture's size.

#include "tools/demo_assets/overlay_art.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assets {
namespace {

constexpr Rgba Paper = {1.0f, 0.96f, 0.9f, 1.0f};     // warm white of the titles
constexpr Rgba Sodium = {1.0f, 0.68f, 0.3f, 1.0f};    // the street lamps' amber
constexpr Rgba Dusk = {0.62f, 0.74f, 0.9f, 1.0f};     // cool blue of the captions at night
constexpr Rgba Shadow = {0.02f, 0.025f, 0.05f, 1.0f}; // the washes' near black

// Keeps the colour's rgb and replaces only its alpha, so one palette entry serves both opaque
// strokes and translucent washes.
Rgba WithAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

// Grid units of a card: the card is 480 units wide whatever its texels.
struct Card {
    Canvas canvas;
    float unit; // texels per unit
};

// The unit depends on the width alone (width / 480), so a 1920-wide texture gets 4 texels per
// unit. The 270-unit height fills the canvas only when the texture is 16:9; other heights do not
// rescale anything.
Card MakeCard(int32_t width, int32_t height) {
    return {MakeCanvas(width, height), static_cast<float>(width) / 480.0f};
}

// Size and tracking are still in grid units here, with a width scale of 1; Text or the caller
// converts them to texels.
TextStyle Style(Typeface face, float size, float tracking = 0.0f) {
    return {face, size, 1.0f, tracking};
}

// Text on the card's grid: sizes and positions in units.
void Text(Typesetter* setter, Card& card, TextStyle style, const std::string& text, float x, float baseline,
          Align align, Rgba colour) {
    // The style arrives by value, so scaling size and tracking here leaves the caller's style
    // untouched. Positions are scaled by the same unit, which keeps text and rules aligned at any
    // card width.
    style.size *= card.unit;
    style.tracking *= card.unit;
    SetText(setter, card.canvas, style, text, x * card.unit, baseline * card.unit, align, colour);
}

void Rule(Card& card, float x0, float y, float x1, float thickness, Rgba colour) {
    FillRect(card.canvas, x0 * card.unit, y * card.unit, x1 * card.unit, (y + thickness) * card.unit, colour);
}

// A dark ground heavier at the top and bottom, tinted per card so that
// consecutive cards differ everywhere.
void Vignette(Card& card, Rgba tint, float edge, float middle) {
    // h is in texel rows because VerticalWash takes canvas rows. The top half goes from alpha edge
    // to middle. The bottom half goes from 0 at the centre to edge − middle at the foot, so 0.6
    // and 0.2 give 0.4 there.
    const float h = static_cast<float>(card.canvas.height);
    VerticalWash(card.canvas, 0.0f, h * 0.5f, WithAlpha(tint, edge), WithAlpha(tint, middle));
    VerticalWash(card.canvas, h * 0.5f, h, WithAlpha(tint, 0.0f), WithAlpha(tint, edge - middle));
}

// A full-width band from y0 to y1 in units.
void Band(Card& card, float y0, float y1, Rgba tint, float alpha) {
    // x spans the canvas width in texels while y0 and y1 are scaled by unit, so a 0..270 band
    // covers the full height only on a 16:9 card.
    FillRect(card.canvas, 0, y0 * card.unit, static_cast<float>(card.canvas.width), y1 * card.unit,
             WithAlpha(tint, alpha));
}

// --- The still section's cards (5001) ------------------------------------------

enum class Layout : uint8_t { Centre, LowerThird, Framed, Figure };

// Both strings point at literals in StillCards. An empty caption, not a separate flag, marks a
// Figure card as a countdown number, so caption must never be null.
struct StillCard {
    Layout layout;
    const char* title;
    const char* caption;
};

// One card per bar from tick 3456, then eight half-bar counts into the drop.
constexpr StillCard StillCards[] = {
    {Layout::Centre, "AMBER PASS", "a still moment"},
    {Layout::Figure, "05:12", "first light on the ridge"},
    {Layout::LowerThird, "The valley", "holds its breath"},
    {Layout::Framed, "N 46°31′  E 10°12′", "rest stop, upper road"},
    {Layout::Figure, "1 240 m", "above the sea"},
    {Layout::LowerThird, "One road", "forty-two bends to the pass"},
    {Layout::Centre, "EIGHTY LAMPS", "still burning amber"},
    {Layout::Framed, "188 BPM", "played at half time"},
    {Layout::Figure, "7", "lanterns over the parked bike"},
    {Layout::LowerThird, "The fog", "has turned red and drifted on"},
    {Layout::Centre, "LISTEN", "the engine is cooling"},
    {Layout::Framed, "SODIUM 589 nm", "the colour of every lamp"},
    {Layout::Figure, "128 m", "as far as the world reaches"},
    {Layout::LowerThird, "Hold", "the camera does not move"},
    {Layout::Centre, "WAIT FOR IT", "the road is waiting"},
    {Layout::Framed, "TWO WHEELS", "one metre apart"},
    {Layout::Figure, "8", ""},
    {Layout::Figure, "7", ""},
    {Layout::Figure, "6", ""},
    {Layout::Figure, "5", ""},
    {Layout::Figure, "4", ""},
    {Layout::Figure, "3", ""},
    {Layout::Figure, "2", ""},
    {Layout::Figure, "1", ""},
};
// MakeOverlayTexture indexes this table by layer, so its length and the texture's layer count must
// stay in step; this stops the build if the table's length drifts from 24.
static_assert(sizeof StillCards / sizeof StillCards[0] == 24, "one card per layer of 5001");

// index is the layer number and only chooses the tint; c.layout chooses the composition. The tint
// channels stay within 2..12, 2..8 and 3..12 out of 255. For example, index 3 gives (2 + 15 % 11,
// 2 + 9 % 7, 3 + 21 % 10) = (6, 4, 4).
void DrawStillCard(Typesetter* setter, Card& card, const StillCard& c, int32_t index) {
    // A near-black ground, its tint changing from card to card, in flat
    // bands: the 32 blends of a faint alpha into the 8-bit picture round at
    // every step, which turns smooth washes into steps and lets brighter
    // tints build up unevenly, so the grounds stay flat and under 13/255.
    const Rgba tint = {static_cast<float>(2 + (index * 5) % 11) / 255.0f,
                       static_cast<float>(2 + (index * 3) % 7) / 255.0f,
                       static_cast<float>(3 + (index * 7) % 10) / 255.0f, 1.0f};
    // Each layout lays a full-height band of the tint first, sometimes with a denser band behind
    // the text, so the ground changes from card to card while the text keeps a darker field.
    switch (c.layout) {
    case Layout::Centre:
        Band(card, 0, 270, tint, 0.25f);
        Band(card, 92, 204, tint, 0.45f);
        // The two sodium rules at 104 and 166 bracket the title baseline at 150. Everything is
        // centred on x 240, the grid's midline.
        Rule(card, 200, 104, 280, 0.75f, WithAlpha(Sodium, 0.9f));
        Text(setter, card, Style(Typeface::SansExtraLight, 40, 7), c.title, 240, 150, Align::Centre, Paper);
        Rule(card, 200, 166, 280, 0.75f, WithAlpha(Sodium, 0.9f));
        Text(setter, card, Style(Typeface::SerifItalic, 15), c.caption, 240, 190, Align::Centre,
             WithAlpha(Paper, 0.85f));
        break;
    case Layout::LowerThird:
        Band(card, 0, 270, tint, 0.12f);
        Band(card, 178, 258, tint, 0.6f);
        // A 2 by 56 unit amber bar left of the text block; running from 190 to 246, it spans both
        // the title baseline at 220 and the caption baseline at 242.
        FillRect(card.canvas, 28 * card.unit, 190 * card.unit, 30 * card.unit, 246 * card.unit, Sodium);
        Text(setter, card, Style(Typeface::SansBold, 30), c.title, 40, 220, Align::Left, Paper);
        Text(setter, card, Style(Typeface::Sans, 14, 0.5f), c.caption, 41, 242, Align::Left,
             WithAlpha(Sodium, 0.95f));
        break;
    case Layout::Framed:
        Band(card, 0, 270, tint, 0.35f);
        // A one-unit outline inset 16 units from each grid edge.
        FrameRect(card.canvas, 16 * card.unit, 16 * card.unit, 464 * card.unit, 254 * card.unit, card.unit,
                  WithAlpha(Paper, 0.7f));
        // These two overlapping bars make a 16-unit L bracket, 2 units thick, at the top-left
        // corner. The next two mirror it at the bottom-right corner.
        FillRect(card.canvas, 12 * card.unit, 12 * card.unit, 28 * card.unit, 14 * card.unit, Sodium);
        FillRect(card.canvas, 12 * card.unit, 12 * card.unit, 14 * card.unit, 28 * card.unit, Sodium);
        FillRect(card.canvas, 452 * card.unit, 256 * card.unit, 468 * card.unit, 258 * card.unit, Sodium);
        FillRect(card.canvas, 466 * card.unit, 242 * card.unit, 468 * card.unit, 258 * card.unit, Sodium);
        Text(setter, card, Style(Typeface::Mono, 26, 2), c.title, 36, 60, Align::Left, Paper);
        Rule(card, 36, 74, 160, 0.75f, WithAlpha(Sodium, 0.9f));
        // Right-aligned at 444, the caption ends 20 units inside the frame's right edge at 464.
        Text(setter, card, Style(Typeface::SerifItalic, 16), c.caption, 444, 236, Align::Right,
             WithAlpha(Paper, 0.9f));
        break;
    case Layout::Figure: {
        // Countdown cards (titles 8 to 1) have empty captions. They get a 150-unit sodium numeral,
        // a denser ground, and the fixed "TO THE DROP" line in place of a caption.
        const bool count = c.caption[0] == '\0';
        Band(card, 0, 270, tint, count ? 0.5f : 0.3f);
        Text(setter, card, Style(Typeface::SansExtraLight, count ? 150 : 78, 2), c.title, 240,
             count ? 190 : 160, Align::Centre, count ? Sodium : Paper);
        if (count) {
            Rule(card, 150, 214, 330, 0.75f, WithAlpha(Paper, 0.6f));
            Text(setter, card, Style(Typeface::Sans, 10, 3), "TO THE DROP", 240, 232, Align::Centre,
                 WithAlpha(Paper, 0.75f));
        } else {
            Text(setter, card, Style(Typeface::Sans, 14, 0.5f), c.caption, 240, 196, Align::Centre,
                 WithAlpha(Sodium, 0.95f));
        }
        break;
    }
    }
}

// --- Section cards, plates and the closing card ---------------------------------

constexpr const char* SectionNumerals[] = {"I", "II", "III", "IV", "V", "VI"};
constexpr const char* SectionNames[] = {"first light", "the red fog", "still",
                                        "the drop",    "the ride",    "nightfall"};

void DrawSectionCard(Typesetter* setter, Card& card, int32_t section) {
    // k runs from 0 for section 0 to 1 for section 5, shifting the vignette's tint from blue
    // toward red. Red goes from 0.03 to 0.08 and blue from 0.08 to 0.05. section must be 0..5 to
    // index the six-entry name tables.
    const float k = static_cast<float>(section) / 5.0f;
    Vignette(card, {0.03f + 0.05f * k, 0.035f, 0.08f - 0.03f * k, 1.0f}, 0.6f, 0.2f);
    Text(setter, card, Style(Typeface::SerifItalic, 54), SectionNumerals[section], 240, 128, Align::Centre,
         Sodium);
    Rule(card, 216, 144, 264, 0.75f, WithAlpha(Paper, 0.8f));
    Text(setter, card, Style(Typeface::SansExtraLight, 26, 5), SectionNames[section], 240, 180, Align::Centre,
         Paper);
}

// The title card of the opening: a dawn glow along the horizon.
void DrawTitleCard(Typesetter* setter, Card& card) {
    // The glow is placed in texels: centred at mid-width and 62% down, with a radius of 45% of the
    // height. The text, by contrast, is placed in units.
    const float w = static_cast<float>(card.canvas.width);
    const float h = static_cast<float>(card.canvas.height);
    VerticalWash(card.canvas, 0, h, WithAlpha(Shadow, 0.55f), WithAlpha(Shadow, 0.1f));
    Glow(card.canvas, w * 0.5f, h * 0.62f, h * 0.45f, 2.6f, WithAlpha(Sodium, 0.22f));
    Text(setter, card, Style(Typeface::SansExtraLight, 46, 8), "AMBER PASS", 240, 140, Align::Centre, Paper);
    Rule(card, 150, 156, 330, 0.6f, WithAlpha(Sodium, 0.95f));
    Text(setter, card, Style(Typeface::SerifItalic, 16), "from first light to the last lamp", 240, 182,
         Align::Centre, WithAlpha(Paper, 0.9f));
}

// A place-name plate for the lower left.
void DrawPlate(Typesetter* setter, Card& card, const char* place, const char* detail) {
    // The shadow fades in from the 170-unit line to full 0.75 alpha at the grid's bottom, behind
    // the plate's two lines at 228 and 246.
    VerticalWash(card.canvas, 170 * card.unit, 270 * card.unit, WithAlpha(Shadow, 0.0f),
                 WithAlpha(Shadow, 0.75f));
    FillRect(card.canvas, 24 * card.unit, 204 * card.unit, 25.5f * card.unit, 250 * card.unit, Sodium);
    Text(setter, card, Style(Typeface::SansCondensed, 24, 1), place, 34, 228, Align::Left, Paper);
    Text(setter, card, Style(Typeface::Mono, 11, 1), detail, 35, 246, Align::Left, WithAlpha(Sodium, 0.95f));
}

// The road's height over its length, with a dot for every eighth lamp.
void DrawRouteCard(Typesetter* setter, Card& card) {
    Vignette(card, Shadow, 0.6f, 0.3f);
    // Returns a height in units for s in 0..1. It is a line falling from 200 to 110 with two sine
    // ripples, so on the top-down canvas the road climbs toward the right. For example, s = 0
    // gives 200.
    auto height = [](float s) {
        return 200.0f - 90.0f * s - 14.0f * std::sin(s * 17.0f) - 6.0f * std::sin(s * 41.0f);
    };
    // 1200 samples across 400 units give three per unit. Each is a 0.5 by 0.8 unit dot, close
    // enough to draw as a continuous line.
    for (int32_t i = 0; i < 1200; ++i) {
        const float s = static_cast<float>(i) / 1199.0f;
        const float x = 40.0f + 400.0f * s;
        FillRect(card.canvas, x * card.unit, height(s) * card.unit, (x + 0.5f) * card.unit,
                 (height(s) + 0.8f) * card.unit, WithAlpha(Paper, 0.85f));
    }
    // Lamps 0, 8, … 72 give ten dots. Each sits at lamp / 79 along the road and 2.5 to 5.5 units
    // above it.
    for (int32_t lamp = 0; lamp < 80; lamp += 8) {
        const float s = static_cast<float>(lamp) / 79.0f;
        const float x = 40.0f + 400.0f * s;
        FillRect(card.canvas, (x - 1.5f) * card.unit, (height(s) - 5.5f) * card.unit, (x + 1.5f) * card.unit,
                 (height(s) - 2.5f) * card.unit, Sodium);
    }
    // The baseline rule and its two labels run under the lowest point the profile can reach near
    // 222, from x 40 to 440, matching the profile's span.
    Rule(card, 40, 222, 440, 0.5f, WithAlpha(Paper, 0.5f));
    Text(setter, card, Style(Typeface::Mono, 10, 1), "0 km", 40, 236, Align::Left, WithAlpha(Paper, 0.8f));
    Text(setter, card, Style(Typeface::Mono, 10, 1), "the pass", 440, 236, Align::Right,
         WithAlpha(Paper, 0.8f));
    Text(setter, card, Style(Typeface::SansExtraLight, 22, 4), "THE ROAD UP", 40, 48, Align::Left, Paper);
}

// Night: a few stars over the word.
void DrawNightCard(Typesetter* setter, Card& card) {
    VerticalWash(card.canvas, 0, static_cast<float>(card.canvas.height), WithAlpha(Shadow, 0.6f),
                 WithAlpha(Shadow, 0.0f));
    // A fixed seed and integer recurrence give the same star field on every run. Unsigned
    // arithmetic wraps modulo 2^32 by definition.
    uint32_t seed = 0x9e3779b9u;
    for (int32_t i = 0; i < 70; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in [0, 1), so x covers the full 480-unit
        // width and y covers the top 110 units, above the word at 160.
        const float x = static_cast<float>(seed >> 8) / 16777216.0f * 480.0f;
        seed = seed * 1664525u + 1013904223u;
        const float y = static_cast<float>(seed >> 8) / 16777216.0f * 110.0f;
        // The radius cycles through 0.4, 0.525, 0.65, 0.775 and 0.9 units with i % 5, and alpha
        // runs 0.5 to 0.8 with i % 4. Size and brightness therefore repeat together only every 20
        // stars.
        const float r = 0.4f + 0.5f * static_cast<float>(i % 5) / 4.0f;
        FillRect(card.canvas, (x - r) * card.unit, (y - r) * card.unit, (x + r) * card.unit,
                 (y + r) * card.unit, WithAlpha(Paper, 0.5f + 0.1f * static_cast<float>(i % 4)));
    }
    Text(setter, card, Style(Typeface::SansExtraLight, 40, 10), "NIGHTFALL", 240, 160, Align::Centre, Dusk);
    Text(setter, card, Style(Typeface::SerifItalic, 14), "the lamps take over from the sun", 240, 186,
         Align::Centre, WithAlpha(Paper, 0.85f));
}

// The colophon: how the pictures were made.
void DrawColophon(Typesetter* setter, Card& card) {
    // The densest of the vignettes here, 0.7 at the edges and 0.45 in the middle, under four
    // centred lines of small type.
    Vignette(card, Shadow, 0.7f, 0.45f);
    Text(setter, card, Style(Typeface::Sans, 10, 3), "EVERYTHING YOU SAW WAS MADE BY A PROGRAM", 240, 100,
         Align::Centre, WithAlpha(Sodium, 0.95f));
    Rule(card, 210, 114, 270, 0.6f, WithAlpha(Paper, 0.7f));
    Text(setter, card, Style(Typeface::Serif, 15), "set in DejaVu, shaped by HarfBuzz,", 240, 144,
         Align::Centre, Paper);
    Text(setter, card, Style(Typeface::Serif, 15), "drawn by FreeType, lit on the CPU,", 240, 166,
         Align::Centre, Paper);
    Text(setter, card, Style(Typeface::Serif, 15), "played through OpenGL 4.3", 240, 188, Align::Centre,
         Paper);
}

void DrawClosingCard(Typesetter* setter, Card& card) {
    // The two washes meet at 135, the grid's vertical middle, peaking at alpha 0.5 there. They
    // fade to 0 at 96 and 176, just around the text from 112 to 160.
    VerticalWash(card.canvas, 96 * card.unit, 135 * card.unit, WithAlpha(Shadow, 0.0f),
                 WithAlpha(Shadow, 0.5f));
    VerticalWash(card.canvas, 135 * card.unit, 176 * card.unit, WithAlpha(Shadow, 0.5f),
                 WithAlpha(Shadow, 0.0f));
    Text(setter, card, Style(Typeface::Sans, 9, 4), "AMBER PASS", 240, 112, Align::Centre,
         WithAlpha(Sodium, 0.95f));
    Text(setter, card, Style(Typeface::SansExtraLight, 30, 3), "thanks for watching", 240, 148, Align::Centre,
         Paper);
    Rule(card, 220, 160, 260, 0.6f, WithAlpha(Sodium, 0.9f));
}

// --- The tall inventory column (5101) ------------------------------------------

struct Counted {
    // The count is kept as text and set right-aligned, so numbers of any length end on the same
    // column.
    const char* number;
    const char* what;
};

constexpr Counted Inventory[] = {
    {"80", "sodium lamps"},
    {"302", "points of road"},
    {"7", "paper lanterns"},
    {"2", "motorbikes"},
    {"4", "things in the wind"},
    {"1", "red fog bank"},
    {"244", "frames on a screen"},
    {"116", "render targets"},
    {"111", "effects"},
    {"84", "passes a frame"},
    {"165", "clips"},
    {"0", "downloaded pixels"},
};

// This works in raw texels, not card units: baselines start at row 200 and step 84 rows. The
// twelfth entry therefore sits at 200 + 11 × 84 = 1124, and the canvas must be taller than that.
// Numbers end at 42% of the width and words start at 46%, leaving a shared gutter.
void DrawInventory(Typesetter* setter, Canvas& canvas) {
    const float w = static_cast<float>(canvas.width);
    SetText(setter, canvas, Style(Typeface::Sans, 20, 6), "THE VALLEY, COUNTED", w * 0.5f, 96, Align::Centre,
            Sodium);
    FillRect(canvas, w * 0.5f - 40, 116, w * 0.5f + 40, 117.5f, WithAlpha(Paper, 0.8f));
    float baseline = 200;
    for (const Counted& c : Inventory) {
        SetText(setter, canvas, Style(Typeface::SansExtraLight, 52), c.number, w * 0.42f, baseline,
                Align::Right, Paper);
        SetText(setter, canvas, Style(Typeface::Serif, 22), c.what, w * 0.46f, baseline - 4, Align::Left,
                WithAlpha(Paper, 0.85f));
        baseline += 84;
    }
}

// --- The scrolling credits (5200) ----------------------------------------------

struct CreditLine {
    TextStyle style; // sizes in texel rows; the width scale is applied when drawn
    Rgba colour;
    const char* text;
    float gapBefore; // rows above the line's baseline from the last one
};

// These styles are in texel rows with a width scale of 1. DrawCredits overwrites the width scale
// for each canvas.
constexpr TextStyle Heading = {Typeface::SansExtraLight, 64, 1.0f, 14};
constexpr TextStyle Role = {Typeface::Sans, 20, 1.0f, 6};
constexpr TextStyle Handle = {Typeface::SansBold, 44, 1.0f, 2};
constexpr TextStyle Thanks = {Typeface::Serif, 30, 1.0f, 0};

// The first layer: the team. Its lowest tenth stays clear: the second layer's
// top shares the screen with it.
constexpr CreditLine TeamCredits[] = {
    {Heading, Paper, "AMBER PASS", 220}, {Role, Sodium, "A REAL-TIME FILM BY FIVE", 60},
    {Role, Sodium, "CODE", 170},         {Handle, Paper, "tarn", 56},
    {Role, Sodium, "MUSIC", 130},        {Handle, Paper, "cairn", 56},
    {Role, Sodium, "WORLD", 130},        {Handle, Paper, "scree", 56},
    {Role, Sodium, "TYPE", 130},         {Handle, Paper, "corrie", 56},
    {Role, Sodium, "DIRECTION", 130},    {Handle, Paper, "col", 56},
};

// This is the second layer. Gaps accumulate from row 0 of its own canvas, so "MADE WITH" lands at
// row 330.
constexpr CreditLine MadeWith[] = {
    {Role, Sodium, "MADE WITH", 330},
    {Thanks, Paper, "an engine of our own", 64},
    {Thanks, Paper, "OpenGL 4.3", 48},
    {Thanks, Paper, "FreeType and HarfBuzz", 48},
    {Thanks, Paper, "the DejaVu typefaces", 48},
    {Thanks, Paper, "Embree for the light", 48},
    {Thanks, Paper, "LZMA to pack it all", 48},
    {Role, Sodium, "RECORDED AT", 120},
    {Thanks, Paper, "188 beats a minute", 64},
    {Role, Sodium, "NO FRAME WAS", 120},
    {Role, Sodium, "DRAWN IN ADVANCE", 40},
};

// Each line's gapBefore is added before it is drawn, so TeamCredits sets "AMBER PASS" at 220 and
// the next line at 280. Glyph widths and tracking are squeezed by the inverse texel aspect, but
// sizes, being in rows, are not.
template <size_t N> void DrawCredits(Typesetter* setter, Canvas& canvas, const CreditLine (&lines)[N]) {
    // For 5200's 512 by 1536 texels, the aspect is (16 / 960) / (9 / 1024) ≈ 1.90, so glyphs are
    // drawn about 0.53 as wide.
    const float squeeze = 1.0f / ScrollTexelAspect(canvas.width, canvas.height);
    float baseline = 0;
    for (const CreditLine& line : lines) {
        baseline += line.gapBefore;
        TextStyle style = line.style;
        style.widthScale = squeeze;
        style.tracking *= squeeze;
        SetText(setter, canvas, style, line.text, static_cast<float>(canvas.width) * 0.5f, baseline,
                Align::Centre, line.colour);
    }
}

// --- The sprite atlas (5000) ---------------------------------------------------

constexpr AtlasEntry Atlas[] = {
    // Layer 0: titles.
    {0, 6, {Typeface::SansExtraLight, 80, 1.0f, 16}, Paper, "THE RED FOG"},
    {0, 5, {Typeface::SansExtraLight, 80, 1.0f, 16}, Paper, "THE WIDE VALLEY"},
    {0, 4, {Typeface::SansExtraLight, 80, 1.0f, 16}, Paper, "THE RIDE"},
    // Layer 1: the lines under them, and captions of their own.
    {1, 15, {Typeface::Sans, 30, 1.0f, 8}, Sodium, "A SMALL TEAM PRESENTS"},
    {1, 13, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "the rest stop, before the fog lifts"},
    {1, 12, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "calm before the ride"},
    {1, 11, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "eighty lamps, one road"},
    {1, 9, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "seven lanterns keep the beat"},
    {1, 8, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "up and out of the valley"},
    {1, 7, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "the whole valley below"},
    {1, 6, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "the road unrolls under the lamps"},
    {1, 5, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "every lamp a beat"},
    {1, 4, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "past the footbridge, past the shelter"},
    {1, 3, {Typeface::SerifItalic, 36, 1.0f, 0}, Paper, "the air grows thin"},
    {1, 1, {Typeface::SerifItalic, 36, 1.0f, 0}, Dusk, "the last lamp stays on"},
    // Layer 2: small data lines, the time of day climbing with the road.
    {2, 15, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "1 240 m  ·  05:40"},
    {2, 14, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 3  ·  17:05"},
    {2, 13, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 12  ·  19:50"},
    {2, 11, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 1  ·  16:40"},
    {2, 10, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "1 310 m  ·  17:20"},
    {2, 9, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 4  ·  17:45"},
    {2, 8, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 7  ·  18:30"},
    {2, 7, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "km 10  ·  19:10"},
    {2, 6, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "21:04  ·  sunset"},
    {2, 5, {Typeface::Mono, 30, 1.0f, 4}, Dusk, "1 962 m  ·  21:40"},
    {2, 4, {Typeface::Mono, 30, 1.0f, 4}, Sodium, "05:31  ·  dawn"},
};

void DrawAtlasLayer(Typesetter* setter, Canvas& canvas, int32_t layer) {
    // Title layers use 128-row slots and the others 64. An entry's slot must fit the layer: 1024
    // rows hold slots 0..7 or 0..15.
    const float height = static_cast<float>(AtlasSlotHeight(layer));
    for (const AtlasEntry& e : Atlas) {
        if (e.layer != layer) {
            continue;
        }
        // Slot k counts from the bottom; the canvas runs top-down.
        const float top = static_cast<float>(AtlasSize) - static_cast<float>(e.slot + 1) * height;
        const ShapedLine line = ShapeLine(setter, e.style, e.text);
        // Baseline placed so that ascent and descent sit centred in the slot.
        const float baseline = top + (height + line.ascent - line.descent) * 0.5f;
        // Each line is centred horizontally across the full atlas width from its shaped width.
        DrawLine(setter, canvas, e.style, line, (static_cast<float>(AtlasSize) - line.width) * 0.5f, baseline,
                 e.colour);
    }
}

} // namespace

// Any layer other than 0 gets line slots, so 1024 rows give 8 title slots or 16 line slots.
int32_t AtlasSlotHeight(int32_t layer) {
    return layer == 0 ? TitleSlotHeight : LineSlotHeight;
}

// The span views a namespace-scope constant array, so it stays valid for the whole program.
std::span<const AtlasEntry> AtlasEntries() {
    return Atlas;
}

// A texel's width and height are expressed in the same screen units: 16 or 9 divided by how many
// texels the overlay spreads across the screen's width or height.
float ScrollTexelAspect(int32_t width, int32_t height) {
    const float texelWidth = 16.0f / (1920.0f / 1024.0f * static_cast<float>(width));
    const float texelHeight = 9.0f / (2048.0f / 3072.0f * static_cast<float>(height));
    return texelWidth / texelHeight;
}

// This must match the cases of MakeOverlayTexture's switch. An id accepted here but missing there
// would produce layers of bare ground.
bool IsOverlayTexture(int32_t id) {
    return id == 3999 || id == 5000 || id == 5001 || (id >= 5100 && id <= 5106) || id == 5200 || id == 5201;
}

// One typesetter serves all layers and is closed after the loop. Each layer is drawn on a fresh
// card and appended in layer order. A depth of 0 counts as a single layer.
Bytes MakeOverlayTexture(const demo::LoadedTexture& t) {
    Typesetter* setter = OpenTypesetter();
    Bytes out;
    const int32_t layers = t.depth > 0 ? t.depth : 1;
    for (int32_t layer = 0; layer < layers; ++layer) {
        Card card = MakeCard(t.width, t.height);
        // ground and store are reset for every layer. The atlas, inventory and credits pass Paper,
        // and the cards keep Shadow.
        Rgba ground = Shadow;
        AlphaStore store = AlphaStore::Plain;
        switch (t.id) {
        case 5000:
            DrawAtlasLayer(setter, card.canvas, layer);
            ground = Paper;
            break;
        case 5001:
            DrawStillCard(setter, card, StillCards[layer], layer);
            // Only the still cards use this store mode, which is why their grounds are kept flat
            // and below 13/255.
            store = AlphaStore::Repeated32;
            break;
        case 5100:
            DrawTitleCard(setter, card);
            break;
        case 5101:
            DrawInventory(setter, card.canvas);
            ground = Paper;
            break;
        case 5102:
            // The layer is used as the section number, so this texture can have at most six
            // layers.
            DrawSectionCard(setter, card, layer);
            break;
        case 5103:
            DrawRouteCard(setter, card);
            break;
        case 5104:
            DrawPlate(setter, card, "Rest stop, upper road", "1 240 m  ·  fuel  ·  beds  ·  lanterns");
            break;
        case 5105:
            DrawPlate(setter, card, "The pass", "1 962 m  ·  the last lamp");
            break;
        case 5106:
            DrawNightCard(setter, card);
            break;
        case 3999:
            DrawColophon(setter, card);
            break;
        case 5200:
            // Layer 0 gets the team; every other layer gets MadeWith.
            if (layer == 0) {
                DrawCredits(setter, card.canvas, TeamCredits);
            } else {
                DrawCredits(setter, card.canvas, MadeWith);
            }
            ground = Paper;
            break;
        case 5201:
            DrawClosingCard(setter, card);
            break;
        }
        // The card's pixels are appended only after drawing finishes, so the output follows layer
        // order.
        AppendRgba8(out, card.canvas, ground, store);
    }
    CloseTypesetter(setter);
    return out;
}

} // namespace assets
