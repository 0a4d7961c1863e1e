// Pixel-level drawing on surfaces of 1 to 4 bytes per pixel. Colours are pixel
// values already mapped to the surface's format; nothing here locks or maps.
#pragma once

#include <SDL.h>
#include <stdint.h>

// Stores `pixel` at (x, y); points outside the surface are skipped.
void put_pixel(SDL_Surface* surface, int x, int y, uint32_t pixel);

// Address of the first byte of the pixel at (x, y), or null outside.
uint8_t* pixel_address(SDL_Surface* surface, int x, int y);

// The raw value of the pixel at (x, y), the one put_pixel stores: the byte,
// the 16-bit or the 32-bit word, or for 3 bytes per pixel the three bytes low
// byte first. All bits set (0xFFFFFFFF) outside the surface or for any other
// pixel size. The one pixel reader of the game and its tests.
uint32_t pixel_value(const SDL_Surface* surface, int x, int y);

// Mixes `color` into the pixel at (x, y) by an 8-bit alpha (0 keeps it).
void blend_pixel(SDL_Surface* surface, int x, int y, uint32_t color, uint8_t alpha);

// The same through 8-bit red, green and blue; used for 1 and 3 bytes per pixel.
void blend_pixel_rgb(SDL_Surface* surface, int x, int y, uint32_t color, uint8_t alpha);

// One-colour outline of columns x1..x2 and rows y1..y2; (x2, y2) stays undrawn.
void draw_outline(SDL_Surface* surface, int x1, int y1, int x2, int y2, uint32_t pixel);

// Bevelled outline: style 0 raised, 1 sunken, 2 all in the colour, other all 0.
void draw_outline_3d(SDL_Surface* surface, int x1, int y1, int x2, int y2, uint32_t pixel,
                     uint8_t style);
