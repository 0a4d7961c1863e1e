// The opaque pixels of a tiny colour-keyed 16-bit sprite, listed once, so that
// a sprite drawn hundreds of times a frame (the shots) is copied without the
// set-up of an SDL blit, pixel for pixel as SDL's keyed blit copies it.
#pragma once

#include <SDL.h>
#include <stdint.h>

struct sprite_stamp {
    enum { max_pixels = 64 };  // sprites of at most 8 x 8 pixels
    // The stamped surface, with a reference held (its refcount), so that it
    // and its address stay while the stamp points at it. Null: no stamp.
    SDL_Surface* surface = nullptr;
    Uint32 key = 0;  // the colour key the pixels were picked by
    Uint32 red_mask = 0, green_mask = 0, blue_mask = 0;
    int width = 0, height = 0;  // of the surface
    // The opaque pixels, row by row: pixel i at (px[i], py[i]) is value[i].
    int count = 0;
    uint8_t px[max_pixels];
    uint8_t py[max_pixels];
    // The same pixels as runs, row by row: run i starts at (run_x[i],
    // run_y[i]) and holds run_length[i] values from value[run_start[i]] on.
    int runs = 0;
    uint8_t run_x[max_pixels];
    uint8_t run_y[max_pixels];
    uint8_t run_length[max_pixels];
    uint8_t run_start[max_pixels];
    Uint16 value[max_pixels];
};

// Lists the pixels of `surface` that are not its colour key and takes a
// reference to it. Returns 0 (an empty stamp) unless it is a 16-bit surface
// with a colour key, no alpha and at most max_pixels pixels.
int make_stamp(sprite_stamp& stamp, SDL_Surface* surface);

// Drops the stamp and its reference to the surface.
void release_stamp(sprite_stamp& stamp);

// Draws the part `from` of the stamped surface (inside it) with its top-left
// at (x, y) on `target`, clipped to the target's clip rectangle: the pixels
// SDL_BlitSurface would write. Returns 0 without drawing when that is not
// sure (another pixel format, a changed key or alpha, a target to lock): the
// caller then blits with SDL.
int draw_stamp(const sprite_stamp& stamp, SDL_Surface* target, const SDL_Rect& from, int x, int y);
