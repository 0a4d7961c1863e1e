// The walking keys held now, by the key's place on the keyboard rather than
// the letter printed on it: the default keys sit where W A S D are on a US
// keyboard, so AZERTY and Dvorak players walk with the same fingers. The
// table is fed with every event the seam hands out (key downs and ups, the
// loss of the input focus); a game pass turns it into walk bits.
#pragma once

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

// The four walking directions, as the settings name and store them.
enum walk_slot { walk_slot_up, walk_slot_left, walk_slot_down, walk_slot_right, walk_slot_count };

// The places of W A S D on a US keyboard as SDL 1.2 numbers them in
// keysym.scancode on X11: the X keycode (the kernel's key code plus 8), which
// classic SDL and sdl12-compat hand alike, whatever the layout.
enum us_key_place : uint8_t {
    place_of_w = 25,
    place_of_a = 38,
    place_of_s = 39,
    place_of_d = 40,
    place_of_p = 33,
};

class held_keys {
public:
    held_keys();

    // Notes a key going down or up at its place; a key without a place
    // (scancode 0, as some drivers give) counts by its letter, W A S D. The
    // loss of the input focus releases every key: the window hears no
    // release while another has the keyboard.
    void note(const SDL_Event& event);

    // Releases every key, as a lost focus does.
    void release_all();

    // The walk bits (walk_up, walk_down, walk_left, walk_right) of the held
    // walking keys.
    uint8_t walk_bits() const;

    // Makes the key at `scancode` the one for `slot`; 0 (no place) is
    // refused and returns false. The key's held state carries over.
    bool bind(walk_slot slot, uint8_t scancode);

    // The place bound to `slot`.
    uint8_t bound(walk_slot slot) const { return places_[slot]; }

    // The symbol the layout gave the key at `place` when it last went down
    // (SDLK_UNKNOWN before that): what the settings screen names it by.
    SDLKey symbol_at(uint8_t place) const { return symbols_[place]; }

    // Puts the US W A S D places back.
    void bind_defaults();

private:
    uint8_t places_[walk_slot_count];
    bool held_[256];
    SDLKey symbols_[256];
    bool letter_held_[walk_slot_count];  // W A S D of keys without a place
};

// The program's table, fed by the SDL seam with every event it hands out.
held_keys& walking_keys();

// The name of `key` for the screens, as SDL names it with its first letter
// in capitals ("P", "Space", "Left shift"), into `out` of `size` bytes.
void key_name_of(SDLKey key, char* out, int size);

// The walk bit of `slot`.
uint8_t walk_bit_of(walk_slot slot);
