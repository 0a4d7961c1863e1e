/*
 * Wraps FreeType to turn characters into pixel coverage. The constructor starts the library,
 * `open` loads a face at one pixel size and picks hinting, `render` rasterizes one code point into
 * byte coverage, and `ascender`/`descender` give rounded line metrics. `render_line` renders each
 * byte of a string, grows a bounding box around the pen positions, then adds every glyph into a
 * padded float mask. Until `open` succeeds, `render` fails and both metrics are 0.
 */
#include "type_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>

#include <algorithm>

type_face::type_face() {
    FT_Library library = nullptr;
    // On failure `library_` stays null, and `open` reports it.
    if (FT_Init_FreeType(&library) == 0)
        library_ = library;
}

type_face::~type_face() {
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

bool type_face::open(const std::string& path, int pixel_size, bool hinted) {
    if (!library_) {
        fprintf(stderr, "forge: FreeType could not be started\n");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
        fprintf(stderr, "forge: cannot open the font %s\n", path.c_str());
        return false;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
        fprintf(stderr, "forge: the font %s has no size %d\n", path.c_str(), pixel_size);
        FT_Done_Face(face);
        return false;
    }
    // The old face is freed only once the new one is ready, so a failed `open` keeps the previous
    // face usable.
    if (face_)
        FT_Done_Face(face_);
    face_ = face;
    load_flags_ = FT_LOAD_RENDER | (hinted ? FT_LOAD_TARGET_NORMAL : FT_LOAD_NO_HINTING);
    return true;
}

bool type_face::render(uint32_t code, glyph_image& out) const {
    if (!face_)
        return false;
    FT_UInt index = FT_Get_Char_Index(face_, code);
    // Index 0 is the font's missing-glyph slot, so it counts as no glyph.
    if (index == 0 || FT_Load_Glyph(face_, index, load_flags_) != 0)
        return false;
    FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    // The advance is 26.6 fixed point; adding 32 rounds to the nearest pixel, e.g. 600 (9.375 px)
    // gives 632>>6 = 9.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
    for (int y = 0; y < out.rows; ++y) {
        // Rows are copied one at a time because `pitch` can exceed the width.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<size_t>(y) * out.width);
    }
    return true;
}

int type_face::ascender() const {
    // Adding 63 before the shift rounds the 26.6 value up to whole pixels.
    return face_ ? static_cast<int>((face_->size->metrics.ascender + 63) >> 6) : 0;
}

int type_face::descender() const {
    // FreeType's descender is negative, so it is negated before rounding up.
    return face_ ? static_cast<int>((-face_->size->metrics.descender + 63) >> 6) : 0;
}

coverage_mask render_line(const type_face& face, const std::string& text, int tracking, int pad,
                          int* baseline) {
    std::vector<glyph_image> glyphs;
    std::vector<int> pens;
    int pen = 0;
    int left = 0;
    int right = 0;
    int top = face.ascender();
    int bottom = face.descender();
    // Each byte is used as a code point, so multibyte UTF-8 is not decoded.
    for (unsigned char c : text) {
        glyph_image g;
        if (!face.render(c, g))
            continue;
        // Because `left` and `right` start at 0, the box always includes the first pen origin.
        left = std::min(left, pen + g.left);
        right = std::max(right, pen + g.left + g.width);
        top = std::max(top, g.top);
        bottom = std::max(bottom, g.rows - g.top);
        pens.push_back(pen);
        pen += g.advance + tracking;
        glyphs.push_back(std::move(g));
    }
    coverage_mask mask;
    // Example: left -1, right 20, pad 3 gives width 27.
    mask.width = right - left + 2 * pad;
    mask.height = top + bottom + 2 * pad;
    mask.value.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    *baseline = pad + top;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const glyph_image& g = glyphs[i];
        // Subtracting `left` moves the leftmost ink to column `pad`.
        int ox = pad - left + pens[i] + g.left;
        int oy = *baseline - g.top;
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                float v = g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f;
                float& cell = mask.value[static_cast<size_t>(oy + y) * mask.width + ox + x];
                // Overlapping glyphs add their coverage, capped at 1.
                cell = std::min(1.0f, cell + v);
            }
        }
    }
    return mask;
}
