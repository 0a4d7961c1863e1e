// The image widget: a picture from a BMP file drawn whole at a fixed place of
// its menu. It takes no input and calls no function.
#pragma once

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

class image : public gui_object {
public:
    // Frees the picture (only the loader and gui_clear delete widgets).
    ~image() override;

    // Copies the whole picture with its top-left corner at (x, y), at its own
    // size; width and height play no part. 1 when there is nothing to draw.
    int draw() override;

    // An image takes no input. Returns 0.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    rgba_color color = {1, 1, 1, 1};  // read and logged, not used for drawing
    SDL_Surface* picture = nullptr;   // own pixel format, no key; null when not loaded
};

// Reads one "#IMAGE" section (position and size, colour with commas, picture
// path) into the lowest empty slot. A picture that does not load still places
// the widget. 0 when placed, 1 when not.
int read_image(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
