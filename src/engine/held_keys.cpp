/*
 * Keeps the held state of the walking keys by keyboard place and turns it into walk bits. note
 * writes each key down or up into a 256-entry table indexed by scancode, and records the symbol a
 * key had when it went down. Keys that arrive with scancode 0 are tracked by letter instead, W A S
 * D. walk_bits checks each slot's bound place or its letter flag. walking_keys hands out one
 * shared table.
 */
#include "engine/held_keys.h"

#include <string.h>

#include "engine/frame_input.h"

namespace {

// All three tables run in walk_slot order (up, left, down, right), so one slot index picks its
// default place, its fallback letter and its walk bit.
const uint8_t default_places[walk_slot_count] = {place_of_w, place_of_a, place_of_s, place_of_d};
const SDLKey fallback_letters[walk_slot_count] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d};
const uint8_t walk_bits_of_slots[walk_slot_count] = {walk_up, walk_left, walk_down, walk_right};

}  // namespace

held_keys::held_keys() {
    bind_defaults();
    release_all();
    for (SDLKey& symbol : symbols_)
        symbol = SDLK_UNKNOWN;
}

void held_keys::bind_defaults() {
    memcpy(places_, default_places, sizeof places_);
}

void held_keys::release_all() {
    memset(held_, 0, sizeof held_);
    memset(letter_held_, 0, sizeof letter_held_);
}

void held_keys::note(const SDL_Event& event) {
    if (event.type == SDL_ACTIVEEVENT) {
        if (event.active.gain == 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0)
            release_all();
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
        return;
    const bool down = event.type == SDL_KEYDOWN;
    const uint8_t place = event.key.keysym.scancode;
    // A key with a place never touches letter_held_, and a key without one never touches held_.
    if (place != 0) {
        held_[place] = down;
        if (down)
            symbols_[place] = event.key.keysym.sym;
        return;
    }
    for (int slot = 0; slot < walk_slot_count; ++slot) {
        if (event.key.keysym.sym == fallback_letters[slot])
            letter_held_[slot] = down;
    }
}

uint8_t held_keys::walk_bits() const {
    uint8_t bits = 0;
    for (int slot = 0; slot < walk_slot_count; ++slot) {
        // Either route sets the bit. For example, W pressed on a driver that gives no scancode
        // sets letter_held_[0], which yields walk_up while places_[0] is still 25.
        if (held_[places_[slot]] || letter_held_[slot])
            bits |= walk_bits_of_slots[slot];
    }
    return bits;
}

bool held_keys::bind(walk_slot slot, uint8_t scancode) {
    if (scancode == 0 || slot < 0 || slot >= walk_slot_count)
        return false;
    places_[slot] = scancode;
    return true;
}

held_keys& walking_keys() {
    static held_keys table;
    return table;
}

void key_name_of(SDLKey key, char* out, int size) {
    if (size <= 0)
        return;
    const char* name = SDL_GetKeyName(key);
    snprintf(out, static_cast<size_t>(size), "%s", name ? name : "?");
    // Only a lowercase ASCII first letter is raised, so "left shift" becomes "Left shift".
    if (out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
}

uint8_t walk_bit_of(walk_slot slot) {
    return walk_bits_of_slots[slot];
}
