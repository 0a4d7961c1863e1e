// The game's one bitmap font: glyph table, text colour, drawing and
// measuring. All text of the game goes through here; word wrap
// (gfx/text_wrap.h) and the modal line input (gfx/text_input.h) build on it.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>

#include "gfx/color.h"

// Glyph table built from the marker row of an 8-bit font image.
struct bitmap_font {
    SDL_Surface* surface = nullptr;  // owned by the catalogue; only read here
    int32_t glyph_bounds[512] = {};  // first and stop column of each marker run
    int bounds_count = 0;            // entries of glyph_bounds filled from real runs (even)
    int height = 0;                  // image height, marker row included: the line height
};

// The program's font, filled by font_init, is the drawing context's `font`
// (gfx/gfx_context.h).

// Fifteen Windows-1250 letters mapped to glyphs 127..141, ended by a line feed.
extern const unsigned char extra_letters[16];

// Stores the surface in `font` and builds the glyph table. A null surface
// prints "The font has not been loaded!" on stdout and exits with status 1.
void font_init(SDL_Surface* surface);

// Builds the glyph table of `f` from `surface` without touching `font`; false
// for a null surface. font_init is this plus the exit.
bool font_build(bitmap_font& f, SDL_Surface* surface);

// Pixel value at (x, y) for 1 to 4 bytes per pixel (pixel_value; 3 bytes are
// mapped through the format's channel shifts). A column outside the image
// prints "FONT ERROR: x too small/big in GetPixel..." and reads all bits set.
uint32_t GetPixel(SDL_Surface* surface, int x, int y);

// Glyph index 0..255 of a character: the extra letters map to 127..141.
int glyph_index(unsigned char c);

// Pen advance of one character: the body width of "!" for a space, the glyph's
// body width for a character with a glyph, 0 for one without (control codes,
// unmapped codes from 128 up, glyphs beyond the runs of the image).
int char_advance(const bitmap_font& f, unsigned char c);

// Sets the colour of all text drawn afterwards (palette entries 0..15).
void set_text_color(const rgba_color& color);
void set_text_color(bitmap_font& f, const rgba_color& color);

// Draws `text` with its pen starting at x and its top at y.
void draw_text(SDL_Surface* target, int x, int y, const char* text);
void draw_text(bitmap_font& f, SDL_Surface* target, int x, int y, const char* text);

// Width in pixels that draw_text advances over `text`.
int text_width(const char* text);
int text_width(const bitmap_font& f, const char* text);
