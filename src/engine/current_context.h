// Which engine context is in force. The engine and the layers above reach
// the state of the run through engine_ctx(); the game's rules do not (their
// scene hands them its context), and neither does anything before main.
#pragma once

#include "engine/engine_context.h"

// The current context. The program makes its one in main; a test makes its
// own. Calling this before any context is current is a bug: it aborts with a
// message rather than reading a null pointer.
engine_context& engine_ctx();

// Makes `context` (owned by the caller) current, and its drawing state with
// it; null leaves none current.
// The font's text input follows: it reaches the seam of the current context.
void set_current_context(engine_context* context);

// The current context, or null when none is.
engine_context* current_context();
