// The game's window: the 640 x 480 picture that everything draws into, shown
// in a window enlarged by a whole factor, or fullscreen with black bars.
// `screen` is always the picture, never the window itself: Alt+Return can
// switch the window at any moment, even while the modal text entry holds
// the picture, and the picture must stay the same surface through it.
#pragma once

#include <SDL.h>

#include "gfx/picture_window.h"

// VEXALON_SCALE's "auto": the largest factor whose window fits the desktop.
enum { window_scale_auto = 0, window_scale_highest = 4 };

// Reads VEXALON_SCALE: "1" to "4" give that factor, "auto" window_scale_auto;
// unset (null) is 1. Anything else is refused with one WARNING line on
// standard error, and gives 1.
int window_scale_from_setting(const char* value);

// Reads VEXALON_FULLSCREEN: "1" starts in fullscreen; unset, empty or "0"
// does not. Anything else is refused with one WARNING line, and gives 0.
int fullscreen_from_setting(const char* value);

// The largest whole factor (at least 1) by which a picture of `width` x
// `height` fits a desktop of desk_w x desk_h, leaving room for the desktop's
// panels and the window's frame.
int auto_window_scale(int desk_w, int desk_h, int width, int height);

// Where a `width` x `height` picture sits on a desk_w x desk_h fullscreen:
// the largest whole factor that fits (at least 1), centred.
picture_placement fullscreen_placement(int desk_w, int desk_h, int width, int height);

// What open_game_window is to make: the factor (window_scale_auto allowed)
// and whether to start in fullscreen. Until called: factor 1, windowed.
void request_game_window(int scale, int fullscreen);

// Sets the video mode for a `width` x `height` picture of `bits_per_pixel`
// as requested, and returns the picture surface that the game draws into
// (owned here), or null when the video mode cannot be set (SDL's error set).
// `video_flags` are those of a plain window; fullscreen adds its own.
SDL_Surface* open_game_window(int width, int height, int bits_per_pixel, unsigned video_flags);

// Switches between the window and fullscreen and shows the picture again.
// 1 when switched; 0 when no window is open or the new mode was refused (the
// window then stays as it was, with one WARNING line).
int toggle_fullscreen();

// Enlarges the window by `scale` (window_scale_auto: the largest that fits
// the desktop) from now on; an open window takes the new size at once, a
// fullscreen one when it goes back to a window. 1 when done, 0 (with one
// WARNING line, the window as it was) when the new size was refused.
int set_window_scale(int scale);

// Shows (1) or hides (0) the system's mouse cursor, also across switches to
// and from fullscreen.
void show_system_cursor(int show);

// 1 while the game is shown fullscreen.
int in_fullscreen();

// Frees the picture and forgets the window, for tests that open one.
void close_game_window();
