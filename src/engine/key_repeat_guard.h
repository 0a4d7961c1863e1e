// Key repeats that outlive their key. sdl12-compat (SDL 1.2 over SDL 2) makes
// up the repeats itself, and while Unicode translation is on it holds a key
// press back until the key's text arrives. A key without text (the arrows,
// Home, the shifts) that goes down and up between two looks at the window's
// events has its press handed on only with its release, and the repeat is
// armed by that late press after the release was already counted: the
// runtime then repeats the released key every interval until another key
// goes down. A quick tap of Right in the replay viewer raced it to 8x, and
// the "-" presses after it seemed lost. Classic SDL 1.2 repeats only a key it
// still holds.
//
// The SDL seam drops such presses on a runtime that can make them: a press of
// a key that the runtime's own keyboard table says is up, with no release of
// that key queued behind it, is no key a player pressed.
#pragma once

#include <SDL.h>
#include <stdint.h>

// True when `event` is a key press repeated for a key that is no longer held:
// the entry of its key in `key_state` (the runtime's table of `key_count`
// entries, 1 for a key held now) is 0, and among the `behind_count` events
// queued behind it no release of the key comes before another press of it.
// A quick tap (its release waits behind it) and a held key are kept, and so
// are presses that carry text only (SDLK_UNKNOWN) and every other event.
bool is_orphan_repeat(const SDL_Event& event, const uint8_t* key_state, int key_count,
                      const SDL_Event* behind, int behind_count);

// Whether the SDL 1.2 in use can repeat a released key: sdl12-compat, which
// gives its version as 1.2.50 or later (classic SDL 1.2 ended at 1.2.15).
bool runtime_repeats_released_keys();

// For tests: 1 or 0 fixes the answer of runtime_repeats_released_keys, -1
// lets it ask the runtime again.
void assume_runtime_repeats_released_keys(int answer);
