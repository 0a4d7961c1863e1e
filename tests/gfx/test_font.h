// Small font images made in memory, so the tests know every column of every
// marker run and can check exactly where each glyph lands. The images come
// from the shared font builder (marker_run, column_index, column_color,
// runs_for_bodies and body_start are declared there).
#pragma once

#include <SDL.h>

#include <vector>

#include "font_builder.h"
#include "gfx/font.h"

// An 8-bit font image `width` x `height` with the given runs in row 0, in the
// column palette: 0 transparent black, 1..15 the text-colour ramp (grey until
// set_text_color), 16..254 fixed colours that mark the column they came from,
// 255 the marker colour (255, 0, 255). Row 1 holds column_index(x) in every
// column (opaque, so a drawn glyph shows which source columns it took); rows 2
// and below hold 15 between runs (the glyph bodies) and 0 under the runs.
// Caller frees it.
SDL_Surface* make_font_image(int width, int height, const std::vector<marker_run>& runs);

// A complete font image (109 glyphs, 110 runs) with every body `body` wide,
// runs 2 wide and `height` rows.
SDL_Surface* make_uniform_font_image(int body, int height);

// Owns a font image and a bitmap_font built from it.
class test_font {
public:
    explicit test_font(SDL_Surface* image);
    ~test_font();
    test_font(const test_font&) = delete;
    test_font& operator=(const test_font&) = delete;

    bitmap_font f;
    SDL_Surface* image;
};
