// Platform start-up, the splash billboards and the software mouse cursor.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

// The screen, the sound switch (audio_ok), the event of the main loops and
// the cursor sprite are members of the current engine context
// (engine/engine_context.h).

// Starts SDL video and audio, opens the mixer, sets the video mode, key
// handling and the random seed. Returns 1; exits with status 1 when SDL or
// the video mode cannot be started.
int engine_init(int width, int height, int bits_per_pixel, unsigned video_flags);

// Opens SDL_mixer in the game's one sound format (engine/mixer_format.h:
// 22050 Hz, signed 16-bit little-endian stereo, 1024-frame chunks). Returns
// Mix_OpenAudio's result: 0 when it opened, -1 when not. The audio subsystem
// must be started.
int open_game_mixer();

// Shows a centred still image on black for `duration` ms or until a key or
// mouse button is pressed or a termination signal arrives (a close request of
// the window is dropped). 1 when shown, 0 when the image cannot be loaded.
int show_billboard(const char* path, unsigned duration);

// Makes `sprite` the mouse cursor; null brings the system cursor back.
void set_cursor_sprite(SDL_Surface* sprite);

// Draws the cursor sprite centred on the mouse position onto the screen.
void draw_cursor_sprite();

// Clears the sprite and hides the system cursor too.
void hide_cursor();

// Closes the mixer and exits with status 0.
void engine_quit();

// Ends the program with `status`, shutting SDL down on the way. Only these
// exits do: one that a failure forces (Xlib's when the display is lost, a
// start-up failure) skips SDL's shutdown, which could wait on a dead display.
[[noreturn]] void engine_exit(int status);

// Plays `chunk` on `channel` (loops: 0 once, -1 endlessly) when audio_ok is
// set and the chunk is loaded; an empty slot is silently skipped.
void play_sound(Mix_Chunk* chunk, int channel, int loops = 0);
