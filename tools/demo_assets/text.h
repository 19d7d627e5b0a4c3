#pragma once
// The overlays' text setter: HarfBuzz shapes a line of UTF-8 into glyphs
// and positions, FreeType rasterises each glyph's outline unhinted with
// anti-aliasing at its exact sub-pixel position, and the coverage is laid
// over a canvas. Faces are DejaVu fonts from the font package's directory,
// found when the build is configured.

#include "tools/demo_assets/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

enum class Typeface : uint8_t {
    Sans,
    SansBold,
    SansExtraLight,
    SansCondensed,
    Serif,
    SerifItalic,
    Mono,
    Count
};

struct TextStyle {
    Typeface face;
    float size;       // em height in canvas pixels
    float widthScale; // horizontal scale of the glyphs, for texels that are not square on screen
    float tracking;   // extra space after every glyph but the last, in pixels
};

struct PlacedGlyph {
    uint32_t glyph; // index in the face
    float x, y;     // origin relative to the line's start on the baseline, y down
    float advance;  // the shaper's advance, tracking not included
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    float width;   // pen travel over the whole line, tracking included
    float ascent;  // of the face at this size, pixels above the baseline
    float descent; // pixels below the baseline
};

// The fonts and the FreeType library of one thread; opened and closed as a
// pair. Each generator thread opens its own, since FreeType faces are not
// shared between threads.
struct Typesetter;
Typesetter* OpenTypesetter();
void CloseTypesetter(Typesetter* setter);

ShapedLine ShapeLine(Typesetter* setter, const TextStyle& style, const std::string& utf8);

// Draws a shaped line with its pen starting at (x, baseline).
void DrawLine(Typesetter* setter, Canvas& canvas, const TextStyle& style, const ShapedLine& line, float x,
              float baseline, Rgba colour);

enum class Align : uint8_t { Left, Centre, Right };

// Shapes and draws in one go, `x` being the left edge, centre or right edge;
// returns the line's width.
float SetText(Typesetter* setter, Canvas& canvas, const TextStyle& style, const std::string& utf8, float x,
              float baseline, Align align, Rgba colour);

} // namespace assets
