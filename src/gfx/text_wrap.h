// Word wrap with the game's bitmap font: the authors screen's paragraphs.
#pragma once

#include <SDL.h>

#include "gfx/font.h"

// Number of characters of the next wrapped line of `text` within `limit`
// pixels. A "|" at the break is turned into a space in place.
int line_break(char* text, int limit);
int line_break(const bitmap_font& f, char* text, int limit);

// Draws one paragraph word-wrapped between x and the right edge of the
// target's clip rectangle; returns the height used (at least one line).
int draw_text_wrapped(SDL_Surface* target, int x, int y, const char* text);
int draw_text_wrapped(bitmap_font& f, SDL_Surface* target, int x, int y, const char* text);
