// Conversion of loaded images to the screen's pixel format.
#pragma once

#include <SDL.h>

// What SDL_DisplayFormat gives for `loaded` (the same pixels, colour key and
// flags; `loaded` is left as it was), made faster for the game's own case: a
// 24-bit BMP image for a 5-6-5 screen, which SDL converts pixel by pixel with
// its generic code, several times slower than this. Every other case is
// SDL_DisplayFormat itself. Null on failure, like SDL_DisplayFormat.
SDL_Surface* display_format(SDL_Surface* loaded);
