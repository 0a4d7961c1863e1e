// The few platform calls that the modal text input makes. They default to
// SDL; the engine's platform seam points them at itself so that tests can feed
// key presses and advance time without a display or sleeping.
#pragma once

#include <SDL.h>
#include <stdint.h>

struct text_io {
    uint32_t (*ticks)();              // milliseconds since start (SDL_GetTicks)
    void (*delay)(uint32_t ms);       // sleep (SDL_Delay)
    int (*poll_event)(SDL_Event* e);  // 1 and the event, or 0 when none is pending
    int (*wait_event)(SDL_Event* e);  // blocks until an event arrives; 0 on error
    // Nonzero once the program has been asked to end (a termination signal):
    // the input then ends as Return would. The SDL default never asks.
    int (*stop_requested)();
};

// The SDL functions, which never ask to stop. The hooks in force
// (text_input_io) and the count of the input's flips (text_input_flips) are
// members of the drawing context (gfx/gfx_context.h).
text_io sdl_text_io();
