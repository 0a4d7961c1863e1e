// The modal line input with the game's bitmap font: the player's name and
// e-mail, typed at a place on the screen while the rest of the game waits.
#pragma once

#include <SDL.h>
#include <stddef.h>

// Modal line input: edits the zero-terminated `buffer` (room for `capacity`
// bytes, terminator included) in place until Return is pressed, or until
// text_input_io's stop_requested says the program is to end: the text then
// stays as typed so far. A key that would make the text wider than max_width
// or overflow the buffer is refused; after a refusal for width every further
// character is refused too, until Backspace. Between keys it sleeps through
// text_input_io and redraws only when the text or the cursor's blink changes.
void input_text(SDL_Surface* target, int x, int y, int max_width, char* buffer, size_t capacity);

// Drops the events pending before a prompt is shown: keys pressed for the
// game that just ended must not start the name. A termination request stays
// standing (it is a flag of the seam, not a queued event).
void discard_typed_ahead();
