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

class scrollbar : public gui_object {
public:
    // Frees the arrow glyphs, which the bar owns.
    ~scrollbar() override;

    // Draws the track, both arrow buttons and the thumb (highlighted unless
    // `state` is 4). 1 when it does not exist or its menu slot is empty.
    int draw() override;

    // Lays out the thumb, then sets `state` from the pointer: a left button on
    // the track sets the value from the pointer and reports it on every call; a
    // left button on an arrow button steps the value and reports it only on a
    // release. -1 when its menu is missing or hidden, or it does not exist.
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
