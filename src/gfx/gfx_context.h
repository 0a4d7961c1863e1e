// The drawing layer's state: the program's font, the window the picture is
// shown in, and the calls of the modal text input. It is part of the engine's
// context (engine/engine_context.h), which makes it current along with
// itself; the drawing layer reaches it through gfx_ctx().
#pragma once

#include <SDL.h>

#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gfx/picture_window.h"
#include "gfx/text_io.h"

struct gfx_context {
    // The program's font, filled by font_init.
    bitmap_font font;
    // The window the picture is scaled into (null: the picture is the
    // window), where it is placed, and the picture's size, for clamping
    // mapped pointer positions.
    SDL_Surface* window_surface = nullptr;
    picture_placement placement = {1, 0, 0};
    int picture_w = 640;
    int picture_h = 480;
    // The text input's platform calls in force; the SDL functions at first.
    text_io text_input_io = sdl_text_io();
    // Screen flips that input_text has made with this context. Tests read it
    // to see that an idle entry redraws only when the cursor toggles.
    unsigned long text_input_flips = 0;
};

// The current drawing state. Calling this while none is current aborts with a
// message.
gfx_context& gfx_ctx();

// Makes `context` (owned by the caller, normally the engine context's) current.
void set_current_gfx_context(gfx_context* context);
