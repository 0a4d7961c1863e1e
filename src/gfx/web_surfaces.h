// Software surfaces for the browser build. Emscripten's SDL 1.2 keeps every
// surface as a 32-bit canvas, ignores colour keys and loads no BMP from
// memory, so the game's pictures would come out wrong there. The browser
// build defines the SDL surface calls the game makes itself (web_surfaces.cpp,
// compiled for Emscripten only): plain memory surfaces of 8, 16, 24 or 32 bits
// with SDL 1.2's blit, clip, fill, colour-key and conversion rules, the
// display format being the desktop's 16-bit 5-6-5. Only the window, its
// events and the sound stay with Emscripten's SDL.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>

// The colour key of `surface` as SDL 1.2 keeps it in its pixel format (the
// browser's SDL headers have no such field): the key in the surface's pixel
// format, meaningful while SDL_SRCCOLORKEY is set.
Uint32 surface_color_key(const SDL_Surface* surface);

#ifdef __EMSCRIPTEN__
// A surface made from the `size` bytes of a whole BMP file that the media
// check has accepted, as SDL 1.2's loader makes it (8 bits with the palette
// for 1, 4 and 8 bits; 16, 24 or 32 bits with the file's masks); null when
// the bytes cannot be read as such.
SDL_Surface* web_load_bmp(const uint8_t* bytes, size_t size);

// Copies the game's picture (16 bits, 5-6-5) to the page's canvas, enlarged
// by nothing: the page scales the canvas by a whole factor with CSS.
void web_show_picture(SDL_Surface* picture);
#endif
