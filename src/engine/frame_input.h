// The one record a game pass reads from the outside. The engine fills it
// once before the pass (engine: read_frame_input), the game's rules read
// nothing else from the machine, and a replay is the header plus these
// records, one a pass: so refactoring the frame code changes no replay.
#pragma once

#include <stdint.h>

// What the pass's event means to the game (the main loop takes at most one
// event a pass). Anything else is frame_event_none.
enum frame_event : uint8_t {
    frame_event_none = 0,
    // A key but P and Escape, or a mouse or gamepad button went down: it
    // hides the controls shown over the first game.
    frame_event_press = 1,
    frame_event_pause_key = 2,   // P: pauses or resumes
    frame_event_escape = 3,      // Escape (the pad's B comes as one): ends the game
    frame_event_focus_lost = 4,  // the window lost the input focus: pauses
    frame_event_kind_count = 5,
};

// The walking keys held, one bit each. Which physical keys they are is the
// engine's business; the game only sees the four directions.
enum walk_key_bit : uint8_t {
    walk_up = 1,
    walk_down = 2,
    walk_left = 4,
    walk_right = 8,
    walk_all = 15,
};

// The longest step of the game clock in one pass, in milliseconds: a pass
// that took longer (a stalled machine) counts as this long, for motion and
// timers alike.
enum { longest_clock_step_ms = 100 };

struct frame_input {
    // The game clock at this pass, in milliseconds: the tick count at the
    // game's start, then advanced every pass (paused or not) by the ticks
    // since the pass before, at most longest_clock_step_ms. Every timer of
    // the game, its frame time and its entities' ages read this.
    uint32_t clock = 0;
    uint8_t event = frame_event_none;  // frame_event
    uint8_t walk_keys = 0;             // walk_key_bit
    // The pointer in picture pixels, inside the 640 x 480 picture (the
    // gamepad's right stick has already placed it when it aims), and the
    // mouse buttons held (SDL_BUTTON masks: 1 left, 2 middle, 4 right, ...).
    int16_t pointer_x = 0;
    int16_t pointer_y = 0;
    uint8_t mouse_buttons = 0;
    // The gamepad's left stick (-1 to 1 each way, exactly 0 at rest or inside
    // its dead zone) and the mouse buttons its triggers and shoulders stand for.
    float pad_walk_x = 0.0f;
    float pad_walk_y = 0.0f;
    uint8_t pad_buttons = 0;
};
