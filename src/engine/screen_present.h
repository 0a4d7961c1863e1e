// Showing the screen once a pass, only when its picture changed: a menu left
// alone draws the same picture 60 times a second, and handing each copy to
// the display (converting it to the window's depth and sending it to the X
// server) was most of the processor time the menus took.
#pragma once

#include <SDL.h>

// Flips `target` (the display surface) when its pixels differ from those of
// the last flip made here, or when `force` is set; returns 1 when it flipped.
// A pass that took a window event (exposure, focus) forces the flip, so a
// window uncovered by another shows its picture at once. A null target does
// nothing.
int present_screen(SDL_Surface* target, bool force);

// Forgets the last picture, so the next present_screen flips: for code that
// drew to the window behind its back (a flip of its own, a new video mode).
void forget_presented_screen();
