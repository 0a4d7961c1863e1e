// The scroll bar: picks an integer in a range with a thumb on a track and an
// arrow button at each end, and tells its bound function the new value.
#pragma once

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

// States of a scroll bar beyond the common ones (0 to 4 mean the track, or
// outside): what the arrow buttons saw.
enum scrollbar_state : int8_t {
    state_dec_pressed = 8,   // left button on the decrement button
    state_inc_pressed = 9,   // left button on the increment button
    state_dec_hovered = 10,  // on the decrement button without the left button
    state_inc_hovered = 11,  // on the increment button with a button byte above 1
};

enum scrollbar_orientation : uint8_t { orientation_vertical = 0, orientation_horizontal = 1 };

// Which arrow button draw_arrow_button draws.
enum arrow_button { arrow_decrement = 0, arrow_increment = 1 };

// An arrow button held down with the left button steps again by the clock,
// not by passes, so it runs at the same speed at any pass rate: the first
// repeat arrow_repeat_delay ms after the press, then one every
// arrow_repeat_interval ms. A pass that comes more than arrow_longest_gap ms
// after the one before counts as that late only, so a stalled machine does
// not make up the lost time with a burst of steps.
enum { arrow_repeat_delay = 400, arrow_repeat_interval = 50, arrow_longest_gap = 100 };

// Which arrow button the left button holds down, if any.
enum arrow_hold : uint8_t { hold_none = 0, hold_decrement = 1, hold_increment = 2 };

class scrollbar : public gui_object {
public:
    // Frees the arrow glyphs, which the bar owns.
    ~scrollbar() override;

    // Draws the track, both arrow buttons and the thumb (highlighted unless
    // `state` is 4). 1 when it does not exist or its menu slot is empty.
    int draw() override;

    // Lays out the thumb, then sets `state` from the pointer. On the track, a
    // mouse event with the left button (press, drag, release) sets the value
    // from the pointer; a left press on an arrow button steps once and holds
    // the arrow, which then repeats by the clock until the button is released
    // or the pointer leaves that arrow. A press always reports the value to
    // the bound function, later events only when they changed it; passes that
    // only repeat the last mouse record change nothing but a held arrow.
    // -1 when its menu is missing or hidden, or it does not exist.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // Recomputes units_per_pixel, the pixels per unit along the bar and the
    // thumb rectangle from the range and the current value.
    void layout_thumb();

    // Draws one arrow button at (bx, by), w x h, in the colours of `owner`:
    // face, outline, and the glyph of `which` (arrow_decrement or
    // arrow_increment) unless the outline colour is invisible.
    void draw_arrow_button(int bx, int by, int w, int h, menu* owner, int which);

    int32_t button_width = 0;
    int32_t button_height = 0;
    int32_t dec_button_x = 0;
    int32_t dec_button_y = 0;
    int32_t inc_button_x = 0;
    int32_t inc_button_y = 0;
    int32_t thumb_x = 0;
    int32_t thumb_y = 0;
    int32_t thumb_width = 0;
    int32_t thumb_height = 0;
    float pixels_per_unit_y = 0.0f;
    float pixels_per_unit_x = 0.0f;
    float units_per_pixel = 0.0f;
    int32_t range_min = 0;
    int32_t range_max = 0;
    int32_t step = 0;
    int32_t position = 0;
    uint8_t orientation = orientation_vertical;
    // Four glyphs in a 2 x 2 grid: column 0 vertical, column 1 horizontal;
    // row 0 decrement, row 1 increment. Null when the file failed to load.
    SDL_Surface* arrow_image = nullptr;
    // The arrow held down since a left press on it, the tick of its next
    // repeated step and the tick of the pass that last served it.
    uint8_t held_arrow = hold_none;
    uint32_t next_repeat_tick = 0;
    uint32_t last_hold_tick = 0;

private:
    // Moves the value by `amount` and pulls it back into the range.
    void move_by(double amount);
    // The number of repeated steps of the held arrow that fall due by now.
    int due_repeats();
};

// Holds `value` to low..high in place: to high if above, then to low if below,
// so a reversed range (low above high) ends at low.
void clamp(int32_t& value, int32_t low, int32_t high);

// Loads an arrow-glyph BMP in its stored pixel format, keyed (run-length
// accelerated) by the value of the first byte of its pixels. Null on failure
// or when the media check refuses the file, without a message: the callers
// report it their own way.
SDL_Surface* load_arrow_image(const char* path);

// Reads one "#SCROLLBAR" section (bar rectangle, button size, range and step,
// value, orientation, arrow image, on-change function) into the lowest empty
// slot and splits the rectangle into track and buttons. 0 when placed, 1 when not.
int read_scrollbar(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
