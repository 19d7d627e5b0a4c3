// Shaping with HarfBuzz over FreeType faces, and rasterising with FreeType.
// Glyphs are loaded without hinting, so that outlines and advances are the
// font's own scaled to the size and HarfBuzz's positions hold exactly.

#include "tools/demo_assets/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assets {

// Holds one FreeType face and one HarfBuzz font per Typeface, indexed by the enum's value; each
// font is created over the face of the same index.
struct Typesetter {
    FT_Library library = nullptr;
    FT_Face faces[static_cast<int>(Typeface::Count)] = {};
    hb_font_t* fonts[static_cast<int>(Typeface::Count)] = {};
};

namespace {

// The order must match the Typeface enum, because a style's face value indexes this array; the
// static_assert checks only the count.
constexpr const char* FaceFiles[] = {
    "DejaVuSans.ttf",  "DejaVuSans-Bold.ttf",    "DejaVuSans-ExtraLight.ttf", "DejaVuSansCondensed.ttf",
    "DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSansMono.ttf",
};
static_assert(sizeof FaceFiles / sizeof FaceFiles[0] == static_cast<size_t>(Typeface::Count));

// Used both by HarfBuzz for advances and by FT_Load_Glyph when drawing, so shaped positions and
// rasterised outlines come from the same unhinted glyphs.
constexpr FT_Int32 LoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "demo_assets: %s %s\n", what, detail);
    std::exit(1);
}

// Sizes the face and tells HarfBuzz, which reads the scale from the face.
void SetSize(Typesetter* setter, const TextStyle& style) {
    const int k = static_cast<int>(style.face);
    // Sizes are in 26.6 fixed point: size 12 gives 768. At 72 dpi, a point equals a pixel.
    const FT_F26Dot6 height = static_cast<FT_F26Dot6>(std::lround(style.size * 64.0f));
    const FT_F26Dot6 width = static_cast<FT_F26Dot6>(std::lround(style.size * style.widthScale * 64.0f));
    if (FT_Set_Char_Size(setter->faces[k], width, height, 72, 72) != 0) {
        Fail("cannot size", FaceFiles[k]);
    }
    // HarfBuzz keeps its own copy of the scale, so it must be told whenever the face is resized.
    hb_ft_font_changed(setter->fonts[k]);
}

} // namespace

Typesetter* OpenTypesetter() {
    Typesetter* setter = new Typesetter;
    if (FT_Init_FreeType(&setter->library) != 0) {
        Fail("cannot start", "FreeType");
    }
    for (int k = 0; k < static_cast<int>(Typeface::Count); ++k) {
        // A face that fails to open ends the program, so a returned setter always has every face
        // and font filled.
        const std::string path = std::string(DEMO_FONT_DIR) + "/" + FaceFiles[k];
        if (FT_New_Face(setter->library, path.c_str(), 0, &setter->faces[k]) != 0) {
            Fail("cannot open", path.c_str());
        }
        setter->fonts[k] = hb_ft_font_create_referenced(setter->faces[k]);
        hb_ft_font_set_load_flags(setter->fonts[k], LoadFlags);
    }
    return setter;
}

void CloseTypesetter(Typesetter* setter) {
    for (int k = 0; k < static_cast<int>(Typeface::Count); ++k) {
        // Each HarfBuzz font is destroyed before its face is released; the library goes last.
        hb_font_destroy(setter->fonts[k]);
        FT_Done_Face(setter->faces[k]);
    }
    FT_Done_FreeType(setter->library);
    delete setter;
}

ShapedLine ShapeLine(Typesetter* setter, const TextStyle& style, const std::string& utf8) {
    // The face is sized first because HarfBuzz reads its scale, and a face may still hold another
    // style's size.
    SetSize(setter, style);
    const int k = static_cast<int>(style.face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    // Direction, script and language are fixed rather than guessed from the text.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
    hb_shape(setter->fonts[k], buffer, nullptr, 0);

    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    // Both calls report the same glyph count.
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    ShapedLine line{};
    float pen = 0.0f;
    float rise = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        // HarfBuzz over FreeType gives positions in 26.6 pixels, y up.
        const float advance = static_cast<float>(pos[i].x_advance) / 64.0f;
        line.glyphs.push_back({info[i].codepoint, pen + static_cast<float>(pos[i].x_offset) / 64.0f,
                               rise - static_cast<float>(pos[i].y_offset) / 64.0f, advance});
        // Tracking goes only between glyphs. For example, three glyphs of advance 10 with tracking
        // 1 sit at pens 0, 11 and 22, and the width is 32.
        pen += advance + (i + 1 < count ? style.tracking : 0.0f);
        rise -= static_cast<float>(pos[i].y_advance) / 64.0f;
    }
    hb_buffer_destroy(buffer);
    const FT_Size_Metrics& metrics = setter->faces[k]->size->metrics;
    line.width = pen;
    line.ascent = static_cast<float>(metrics.ascender) / 64.0f;
    // FreeType's descender is negative below the baseline, so it is negated to a positive depth.
    line.descent = -static_cast<float>(metrics.descender) / 64.0f;
    return line;
}

void DrawLine(Typesetter* setter, Canvas& canvas, const TextStyle& style, const ShapedLine& line, float x,
              float baseline, Rgba colour) {
    // The face is resized because another style may have been set since this line was shaped.
    SetSize(setter, style);
    FT_Face face = setter->faces[static_cast<int>(style.face)];
    for (const PlacedGlyph& g : line.glyphs) {
        const float gx = x + g.x;
        const float gy = baseline + g.y;
        // The integer part places the bitmap and the fraction moves the outline. For example, gx =
        // 10.3 gives ix = 10 and a shift of lround(0.3 * 64) = 19 units.
        const float ix = std::floor(gx);
        const float iy = std::floor(gy);
        if (FT_Load_Glyph(face, g.glyph, LoadFlags) != 0) {
            Fail("cannot load a glyph of", FaceFiles[static_cast<int>(style.face)]);
        }
        // Glyphs with no outline, such as empty ones, have nothing to render and are skipped.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            continue;
        }
        // The fraction of the position moves the outline itself, so that
        // coverage falls where the shaper put the glyph; y is up in FreeType.
        FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>(std::lround((gx - ix) * 64.0f)),
                             -static_cast<FT_Pos>(std::lround((gy - iy) * 64.0f)));
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            Fail("cannot render a glyph of", FaceFiles[static_cast<int>(style.face)]);
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int32_t left = static_cast<int32_t>(ix) + face->glyph->bitmap_left;
        // bitmap_top counts upward from the origin, while canvas rows count down, so it is
        // subtracted.
        const int32_t top = static_cast<int32_t>(iy) - face->glyph->bitmap_top;
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            // Rows are stepped by pitch, which may be larger than the width.
            const unsigned char* bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned int column = 0; column < bitmap.width; ++column) {
                Blend(canvas, left + static_cast<int32_t>(column), top + static_cast<int32_t>(row), colour,
                      static_cast<float>(bits[column]) / 255.0f);
            }
        }
    }
}

float SetText(Typesetter* setter, Canvas& canvas, const TextStyle& style, const std::string& utf8, float x,
              float baseline, Align align, Rgba colour) {
    const ShapedLine line = ShapeLine(setter, style, utf8);
    // For example, with a width of 100 and x = 200, Centre starts at 150 and Right starts at 100.
    const float start = align == Align::Left     ? x
                        : align == Align::Centre ? x - line.width * 0.5f
                                                 : x - line.width;
    DrawLine(setter, canvas, style, line, start, baseline, colour);
    return line.width;
}

} // namespace assets
