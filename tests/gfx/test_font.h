// Small font images made in memory, so the tests know every column of every
// marker run and can check exactly where each glyph lands.
#pragma once

#include <SDL.h>

#include <vector>

#include "gfx/font.h"

// A marker run of the top row: columns start .. stop-1.
struct marker_run {
    int start;
    int stop;
};

// Palette of the test fonts: 0 transparent black, 1..15 the text-colour ramp
// (grey until set_text_color), 16..254 fixed colours that mark the column
// they came from, 255 the marker colour (255, 0, 255).
enum { marker_index = 255, first_column_index = 16, column_index_count = 239 };

// The palette index that row 1 of a test font holds in column x.
int column_index(int x);

// The colour of that index, as the target surface maps it.
uint32_t column_color(SDL_Surface* target, int x);

// An 8-bit font image `width` x `height` with the given runs in row 0. Row 1
// holds column_index(x) in every column (opaque, so a drawn glyph shows which
// source columns it took); rows 2 and below hold 15 between runs (the glyph
// bodies) and 0 under the runs. Caller frees it.
SDL_Surface* make_font_image(int width, int height, const std::vector<marker_run>& runs);

// Runs for glyphs of the given body widths: run 0 at column 0, each run
// `run_width` wide, glyph k between run k and run k + 1.
std::vector<marker_run> runs_for_bodies(const std::vector<int>& bodies, int run_width);

// First column of glyph k's body in such a layout.
int body_start(const std::vector<int>& bodies, int run_width, int k);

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
