// The button: a rectangle with a centred caption that calls its bound function
// on a left click and plays the click sound.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

class button : public gui_object {
public:
    // Draws the face (menu fill or texture), the outline and the caption;
    // highlighted while `state` is not 4. 1 when nothing was drawn.
    int draw() override;

    // Sets `state` from the pointer and the event: 0 only for a left-button
    // release inside. -1 (state kept) when its menu is hidden or it does not exist.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // In the click pass (state 0) runs the bound function, then plays the
    // click sound on channel 0. Returns 0.
    int fire();

    // The loop's call after draw: the button fires.
    int after_pass() override;

    char caption[gui_caption_size] = {};
};

// Reads one "#BUTTON" section (position and size, caption, font size, on-click
// function) into the lowest empty slot. 0 when placed, 1 when not.
int read_button(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
