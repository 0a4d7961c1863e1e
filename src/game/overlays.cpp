#include "game/overlays.h"

#include <SDL.h>
#include <stdio.h>

#include "engine/frame_reader.h"
#include "engine/held_keys.h"
#include "gfx/font.h"
#include "gfx/game_words.h"
#include "gfx/gfx_context.h"

namespace {

const rgba_color white = {1.0f, 1.0f, 1.0f, 1.0f};
const rgba_color red = {1.0f, 0.0f, 0.0f, 1.0f};
const int band_margin = 6;  // pixels of band around the text

// A black band across the screen, from y for `lines` lines of text.
void draw_band(SDL_Surface* screen, int y, int lines) {
    SDL_Rect r;
    r.x = 0;
    r.y = static_cast<Sint16>(y - band_margin);
    r.w = static_cast<Uint16>(screen->w);
    r.h = static_cast<Uint16>(lines * gfx_ctx().font.height + 2 * band_margin);
    SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, 0, 0, 0));
}

// Top of the pause's and the game over's words: above the middle, where a
// new game's figure stands, so the band hides no part of the figure there.
const int words_top = 140;

}  // namespace

int draw_centred(SDL_Surface* screen, int y, const char* text) {
    const int w = text_width(text);
    draw_text(screen, (screen->w - w) / 2, y, text);
    return w;
}

void draw_paused_words(SDL_Surface* screen) {
    const int top = words_top;
    draw_band(screen, top, 2);
    set_text_color(red);
    draw_centred(screen, top, words::paused);
    set_text_color(white);
    char key[32];
    key_name_of(pause_key(), key, sizeof key);
    char hint[96];
    snprintf(hint, sizeof hint, words::paused_hint, key);
    draw_centred(screen, top + gfx_ctx().font.height, hint);
}

void draw_game_over_words(SDL_Surface* screen, int score) {
    const int top = words_top;
    draw_band(screen, top, 2);
    set_text_color(red);
    draw_centred(screen, top, words::game_over);
    set_text_color(white);
    char text[48];
    snprintf(text, sizeof text, words::final_score, score);
    draw_centred(screen, top + gfx_ctx().font.height, text);
}

void draw_controls(SDL_Surface* screen) {
    const int lines = words::control_line_count;
    const int top = screen->h - (lines + 1) * gfx_ctx().font.height - band_margin;
    draw_band(screen, top, lines);
    set_text_color(white);
    for (int i = 0; i < lines; ++i)
        draw_centred(screen, top + i * gfx_ctx().font.height, words::controls[i]);
}
