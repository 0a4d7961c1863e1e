/*
 * Builds 8-bit paletted SDL surfaces laid out as the tests' fonts. set_palette fills all 256
 * entries for the chosen palette, and build_font_image then paints the marker row, the optional
 * column row and the body rows. runs_for_bodies and body_start walk the same run, body, run
 * layout, so a test can find glyph k's columns from the body widths it built the runs from.
 */
#include "font_builder.h"

namespace {

// Entries a palette branch does not set stay black. The marker entry is written last, so it is
// magenta in every palette, palette_greys included, where 255 would otherwise be white.
void set_palette(SDL_Surface* s, font_palette palette) {
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) {
        Uint8 r = 0, g = 0, b = 0;
        if (palette == palette_greys) {
            r = g = b = static_cast<Uint8>(i);
        } else if (palette == palette_column_colors) {
            if (i < first_column_index) {
                // A ramp in steps of 17, so entry 15, the body colour, is 255: full white.
                r = g = b = static_cast<Uint8>(i * 17);
            } else {
                r = static_cast<Uint8>(i);
                g = static_cast<Uint8>(255 - i);
                b = static_cast<Uint8>(i * 37);
            }
        }
        colors[i].r = r;
        colors[i].g = g;
        colors[i].b = b;
        colors[i].unused = 0;
    }
    colors[marker_index].r = 255;
    colors[marker_index].g = 0;
    colors[marker_index].b = 255;
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
}

}  // namespace

SDL_Surface* build_font_image(const font_layout& layout) {
    const int width = layout.width;
    const int height = layout.height;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (!s)
        return nullptr;
    set_palette(s, layout.palette);

    // Run columns are clamped to 0..width-1, so a run reaching past either edge is cut rather than
    // written out of bounds.
    std::vector<bool> in_run(width, false);
    for (const marker_run& r : layout.runs) {
        for (int x = r.start < 0 ? 0 : r.start; x < r.stop && x < width; ++x)
            in_run[x] = true;
    }
    Uint8* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < height; ++y) {
        Uint8* row = px + y * s->pitch;
        const bool body_row = y >= layout.body_top && y < layout.body_bottom;
        for (int x = 0; x < width; ++x) {
            // Row 0 wins over the column row, and row 1 over the body rows, so with column_row set
            // and body_top 1, row 1 still holds column indices.
            if (y == 0)
                row[x] = in_run[x] ? marker_index : 0;
            else if (y == 1 && layout.column_row)
                row[x] = static_cast<Uint8>(column_index(x));
            else
                row[x] = body_row && !in_run[x] ? 15 : 0;
        }
    }
    return s;
}

int column_index(int x) {
    // Cycles through the 239 indices 16..254, so column 239 repeats column 0's index and never
    // reaches the marker index 255.
    return first_column_index + x % column_index_count;
}

uint32_t column_color(SDL_Surface* target, int x) {
    const int i = column_index(x);
    return SDL_MapRGB(target->format, static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                      static_cast<Uint8>(i * 37));
}

// Makes bodies.size() + 1 runs, so an empty list still gives one run at column 0.
std::vector<marker_run> runs_for_bodies(const std::vector<int>& bodies, int run_width) {
    std::vector<marker_run> runs;
    int x = 0;
    for (size_t k = 0; k <= bodies.size(); ++k) {
        runs.push_back({x, x + run_width});
        x += run_width;
        if (k < bodies.size())
            x += bodies[k];
    }
    return runs;
}

std::vector<marker_run> uniform_runs(int glyphs, int body, int run_width) {
    return runs_for_bodies(std::vector<int>(glyphs, body), run_width);
}

int body_start(const std::vector<int>& bodies, int run_width, int k) {
    // With bodies {3, 5} and run_width 1, glyph 0 starts at column 1 and glyph 1 at 1 + 3 + 1 = 5.
    int x = run_width;
    for (int j = 0; j < k; ++j)
        x += bodies[j] + run_width;
    return x;
}

SDL_Surface* make_block_font_image(int glyphs, int body, int height) {
    // For 2 glyphs of body 3 the runs sit at columns 0, 4 and 8, and the width is 3 * 4 + 1 = 13,
    // leaving columns 9..12 for the extra body and the spare column.
    const int width = (glyphs + 1) * (body + 1) + 1;
    return build_font_image(
        {width, height, uniform_runs(glyphs, body, 1), palette_plain, 1, height, false});
}
