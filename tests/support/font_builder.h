// Font images built in memory for the tests, the benchmarks and the fuzz
// targets, so each knows every column of every marker run and can tell where
// a glyph lands. Needs SDL only, no test framework.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <vector>

// A marker run of the top row: columns start .. stop-1.
struct marker_run {
    int start;
    int stop;
};

// Palette indices of the built fonts: 0 transparent black, 1..15 the
// text-colour ramp, 15 the glyph bodies, 255 the marker colour (255, 0, 255);
// the column palette gives 16..254 colours that tell the column they came from.
enum { marker_index = 255, first_column_index = 16, column_index_count = 239 };

// The palettes of the built fonts. Each has black at 0 and the marker colour
// at 255.
enum font_palette {
    palette_plain,          // every other entry black
    palette_column_colors,  // 1..15 greys (17 apart), 16..254 the column colours
    palette_greys,          // entry i grey i
};

// What a built font image holds. Row 0: the marker index in the runs, 0
// elsewhere. Rows body_top .. body_bottom-1: 0 under the runs, 15 (a solid
// glyph in the full text colour) in every other column. With column_row, row 1
// holds column_index(x) in every column instead (opaque, so a drawn glyph
// shows which source columns it took). All other pixels are 0.
struct font_layout {
    int width;
    int height;
    std::vector<marker_run> runs;
    font_palette palette;
    int body_top;
    int body_bottom;
    bool column_row;
};

// An 8-bit font image as `layout` describes it; null when SDL cannot make the
// surface. Caller frees it.
SDL_Surface* build_font_image(const font_layout& layout);

// The palette index that the column row holds in column x.
int column_index(int x);

// The colour of that index in the column palette, as the target maps it.
uint32_t column_color(SDL_Surface* target, int x);

// Runs for glyphs of the given body widths: run 0 at column 0, each run
// `run_width` wide, glyph k between run k and run k + 1.
std::vector<marker_run> runs_for_bodies(const std::vector<int>& bodies, int run_width);

// The same for `glyphs` glyphs all `body` wide.
std::vector<marker_run> uniform_runs(int glyphs, int body, int run_width);

// First column of glyph k's body in such a layout.
int body_start(const std::vector<int>& bodies, int run_width, int k);

// A font of `glyphs` solid blocks `body` wide and `height` - 1 rows tall, in
// the plain palette: one-pixel runs, and after the last run one more body and
// a spare column, so that no run touches the right edge. Caller frees it.
SDL_Surface* make_block_font_image(int glyphs, int body, int height);
