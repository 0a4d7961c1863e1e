// The check box: a box that a left click toggles, showing its check bitmap
// while checked, with a one-word caption to its right.
#pragma once

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

class check_box : public gui_object {
public:
    // Frees the check bitmap (only the loader and gui_clear delete widgets).
    ~check_box() override;

    // Draws the fill (hover colour, menu entry 8, unless the state is 4), the
    // bitmap centred while checked, the outline and the caption, the last two
    // highlighted in the click pass. 1 when nothing was drawn.
    int draw() override;

    // Sets `state` from the pointer and the event; a left-button release inside
    // (state 0) flips `checked`. -1 (state kept) when its menu is hidden or it
    // does not exist.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // In the click pass, calls the on-change function, if bound, with
    // check_box_arguments of the new `checked` value. Returns 0.
    int after_pass() override;

    char caption[gui_caption_size] = {};
    uint8_t checked = 0;
    SDL_Surface* check_bitmap = nullptr;  // own pixel format, keyed; owned
};

// Loads a BMP from `path` as it is stored (no conversion) with its colour key
// set to the first byte of its pixel data. Null when it cannot be read.
SDL_Surface* load_check_bitmap(const char* path);

// Reads one "#CHECK_BOX" section (position and size, caption, font size, check
// bitmap, on-change function) into the lowest empty slot. 0 when placed, 1 when
// not, also when the bitmap does not load.
int read_check_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
