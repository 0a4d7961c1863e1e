// The game's bitmap font, "gfx/font.bmp": an 8-bit image whose top row marks
// the glyphs with magenta runs and whose other rows hold the glyphs in sixteen
// intensity levels (palette indices 0..15), recoloured by the game at run time.
#include <stdio.h>

#include <algorithm>

#include "file_writers.h"
#include "forge.h"
#include "type_face.h"

namespace {

// The glyphs in image order: "!" to "~", then the fifteen Czech letters that
// the game maps to glyphs 127..141, as Unicode code points.
std::vector<uint32_t> glyph_codes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = '!'; c <= '~'; ++c)
        codes.push_back(c);
    const uint32_t extra[] = {0x011B, 0x0161, 0x010D, 0x0159, 0x017E, 0x00FD, 0x00E1, 0x00ED,
                              0x00E9, 0x010F, 0x0148, 0x00F3, 0x0165, 0x00FA, 0x016F};
    codes.insert(codes.end(), std::begin(extra), std::end(extra));
    return codes;
}

struct rendered_set {
    std::vector<glyph_image> glyphs;
    int above = 0;  // rows above the baseline that some glyph uses
    int below = 0;  // rows below it
};

bool render_all(const std::string& ttf, int pixel_size, rendered_set& set) {
    type_face face;
    if (!face.open(ttf, pixel_size, true))
        return false;
    set = rendered_set();
    for (uint32_t code : glyph_codes()) {
        glyph_image g;
        if (!face.render(code, g)) {
            fprintf(stderr, "forge: the font %s lacks the character U+%04X\n", ttf.c_str(), code);
            return false;
        }
        if (g.rows > 0) {
            set.above = std::max(set.above, g.top);
            set.below = std::max(set.below, g.rows - g.top);
        }
        set.glyphs.push_back(std::move(g));
    }
    return true;
}

}  // namespace

bool make_font(const std::string& dir, const std::string& ttf) {
    // The largest size whose tallest accented letter and deepest descender
    // both fit the glyph rows; the line height itself stays fixed.
    rendered_set set;
    int pixel_size = font_largest_pixel_size;
    for (;; --pixel_size) {
        if (pixel_size < font_smallest_pixel_size) {
            fprintf(stderr, "forge: no size of %s fits %d rows\n", ttf.c_str(), font_glyph_rows);
            return false;
        }
        if (!render_all(ttf, pixel_size, set))
            return false;
        if (set.above + set.below <= font_glyph_rows)
            break;
    }

    // A marker run must be wide enough that half of it holds the widest
    // overhang of a glyph beyond its advance on either side: the game draws
    // each glyph from the middle of one run to the middle of the next.
    int overhang = 1;
    for (const glyph_image& g : set.glyphs) {
        overhang = std::max(overhang, -g.left);
        overhang = std::max(overhang, g.left + g.width - g.advance);
    }
    const int run = 2 * overhang;

    // Spare rows go half above the tallest glyph, half below the deepest one,
    // so that captions sit in the middle of a button.
    const int spare = font_glyph_rows - set.above - set.below;
    const int baseline = 1 + spare / 2 + set.above;

    int width = 2 + run * static_cast<int>(set.glyphs.size() + 1);
    for (const glyph_image& g : set.glyphs)
        width += std::max(1, g.advance);
    const int height = font_line_height;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);

    int x = 1;  // column 0 stays clear: it is the colour key the loader reads
    for (size_t k = 0; k <= set.glyphs.size(); ++k) {
        std::fill(pixels.begin() + x, pixels.begin() + x + run, font_marker_index);
        const int run_start = x;
        x += run;
        if (k == set.glyphs.size())
            break;
        const glyph_image& g = set.glyphs[k];
        // The body is the pen advance, which is what the game moves the pen
        // by; "!" sets the width of a space, and its advance is close to one.
        const int body = std::max(1, g.advance);
        const int left_limit = run_start + run / 2;
        const int right_limit = x + body + run / 2;
        for (int gy = 0; gy < g.rows; ++gy) {
            const int py = baseline - g.top + gy;
            if (py < 1 || py >= height)
                continue;
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = x + g.left + gx;
                if (px < left_limit || px >= right_limit)
                    continue;
                const int level =
                    (g.coverage[static_cast<size_t>(gy) * g.width + gx] * 15 + 127) / 255;
                if (level > 0)
                    pixels[static_cast<size_t>(py) * width + px] = static_cast<uint8_t>(level);
            }
        }
        x += body;
    }

    std::array<rgb8, 256> palette{};
    for (int k = 1; k <= 15; ++k) {
        const uint8_t v = static_cast<uint8_t>(k * 17);
        palette[k] = rgb8{v, v, v};
    }
    palette[font_marker_index] = rgb8{255, 0, 255};
    return write_bmp8(dir + "/" + font_file, width, height, pixels, palette);
}
