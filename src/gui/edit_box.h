// The edit box: a one-line text field. A left click gives it the keyboard
// focus; while focused it shows the end of its text with a blinking cursor and
// takes typed characters, and Return hands the text to its bound function.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;

// Room for 100 characters and the terminator; 20 characters shown while focused.
enum { edit_text_size = 101, edit_text_capacity = edit_text_size - 1, edit_visible_length = 20 };

class edit_box : public gui_object {
public:
    // Draws the fill, the outline (sunken in the click pass and while focused)
    // and the text: all of it, or while focused the last `visible_length`
    // characters of the text and the cursor. 1 when nothing was drawn.
    int draw() override;

    // Sets `state` from the pointer and the event; a left-button release inside
    // (state 0) gives this box the keyboard focus. -1 (state kept) when its menu
    // is missing or hidden or it does not exist.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // Runs edit_key on the text and points *text at it: edit_key_return for
    // Return, else 0.
    int take_key(char** text) override;

    char caption[edit_text_size] = {};
    int32_t cursor_position = -1;  // index of the last character: length - 1
    int32_t visible_length = edit_visible_length;
};

// Applies the key press in current_event to `caption` (edit_text_size bytes)
// whose last character is at *cursor_position: Backspace removes it, Tab is
// ignored, Return answers edit_key_return, any other key with a Unicode value
// appends its low byte (at 100 characters it replaces the last one) unless
// that byte is 0. Otherwise 0.
int edit_key(char* caption, int32_t* cursor_position);

// Reads one "#EDIT_BOX" section (position and size, initial text, font size,
// on-change function) into the lowest empty slot. 0 when placed, 1 when not.
int read_edit_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
