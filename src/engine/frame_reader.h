// Fills the one record a game pass reads (engine/frame_input.h) from the
// seam, and keeps the game clock that the record carries. Whatever the game
// learns of the machine during a pass comes through here, once, before the
// pass runs; a replay stores these records and hands them back instead.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "engine/frame_input.h"

// The key that pauses and resumes a game, by its symbol (P unless the
// player chose another). Escape cannot be it: Escape ends a game.
SDLKey pause_key();
void set_pause_key(SDLKey key);

// What `event` means to a game pass: the pause key, Escape, the loss of the input focus,
// another key or button press, or nothing of interest.
frame_event frame_event_of(const SDL_Event& event);

// The pointer's place clamped into the picture: 0 .. width - 1 and
// 0 .. height - 1 (game_screen_width, game_screen_height).
int16_t clamp_pointer_x(int x);
int16_t clamp_pointer_y(int y);

// Fills everything of `input` but its clock, from the seam and `event`:
// the walk keys held (by their places, engine/held_keys.h); the gamepad's reading for the figure at
// (figure_x, figure_y) (its right stick may place the pointer); then the
// pointer, clamped into the picture, and the mouse buttons.
void read_frame_controls(const SDL_Event& event, float figure_x, float figure_y,
                         frame_input& input);

class frame_reader {
public:
    // Starts the game clock at the tick count now (one reading).
    void start();

    // Fills `input` for one pass: the clock advanced by the ticks since the
    // previous pass (or the start), at most longest_clock_step_ms, and the
    // rest as read_frame_controls reads it. `figure_walks` tells the gamepad that the figure walks
    // this pass (a running game), so its left stick leaves the pointer alone.
    void read(const SDL_Event& event, float figure_x, float figure_y, bool figure_walks,
              frame_input& input);

    // The game clock as the last start or read left it.
    uint32_t clock() const { return clock_; }

private:
    uint32_t clock_ = 0;
    uint32_t last_ticks_ = 0;
};
