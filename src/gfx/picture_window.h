// The game draws a 640 x 480 picture. The window that shows it may be larger:
// enlarged by a whole factor (each picture pixel a square of factor x factor
// window pixels), and in fullscreen centred between black bars. This unit
// keeps where the picture sits in the window, copies it there and maps window
// positions back to picture positions.
#pragma once

#include <SDL.h>

// Where the picture sits in the window: its top-left window pixel and the
// enlargement factor (1 or more).
struct picture_placement {
    int scale;
    int left;
    int top;
};

// Copies `picture` into `window` enlarged `at.scale` times, nearest neighbour,
// with its top-left corner at (at.left, at.top); what falls outside the window
// is cut off. Both surfaces must have the same bytes per pixel (else nothing
// is copied and 0 is returned); 1 when copied.
int scale_picture(SDL_Surface* picture, SDL_Surface* window, const picture_placement& at);

// Turns a window position into the picture position it shows, clamped to the
// picture (width x height): positions on a bar go to the nearest edge.
void window_to_picture(const picture_placement& at, int width, int height, int* x, int* y);

// Hands the unit the real window, the picture surface the game draws into
// and where the picture sits in the window. A null window means the picture
// is drawn straight into the window (no copy).
void set_picture_window(SDL_Surface* window, SDL_Surface* picture, const picture_placement& at);

// The window set with set_picture_window, or null when the picture is the
// window itself.
SDL_Surface* picture_window();

// Where the picture sits now ({1, 0, 0} when drawn straight into the window).
picture_placement current_placement();

// Shows `picture` in the window: a plain flip when it is the window itself,
// else the enlarged copy into the window, then a flip of the window.
void show_picture(SDL_Surface* picture);

// Maps a pointer position of the real window to the picture (640 x 480 in
// the game) as the current placement says; unchanged when drawn straight.
void pointer_to_picture(int* x, int* y);
