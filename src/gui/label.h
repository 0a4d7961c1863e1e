// The label: one word of text at a fixed place of its menu, in its own colour.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

class label : public gui_object {
public:
    // Draws the caption with its pen at (x, y) in `color`. 1 when it does not exist.
    int draw() override;

    // A label takes no input. Returns 0.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    rgba_color color;  // red, green and blue are used; text takes no alpha
    char caption[gui_caption_size] = {};
};

// Reads one "#LABEL" section (position, caption, font size, colour) into the
// lowest empty slot. 0 when placed, 1 when not.
int read_label(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
