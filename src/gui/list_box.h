// The list box: fixed text lines from the script, one per row, a row chosen by
// a click, and a vertical scroll bar of its own when the lines do not fit.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

class gui_manager;
class scrollbar;

// At most 100 lines of at most 100 characters each.
enum { list_line_count = 100, list_line_size = 101 };

class list_box : public gui_object {
public:
    // Frees the lines. The scroll bar is not touched: like every object in
    // the table it belongs to the table (remove_scrollbar takes it out).
    ~list_box() override;

    // Draws the box, then its rows from the scroll bar's value on, clipped to
    // the box left of the bar; makes the scroll bar when the lines do not fit
    // (or removes it when they do). 1 when it does not exist or its menu slot
    // is empty.
    int draw() override;

    // A release of any mouse button on a row selects it (state 0), and a left
    // one calls the bound function with list_box_arguments; the scroll bar's
    // strip is not part of the box. -1 when its menu is missing or hidden, or
    // it does not exist.
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // Appends a copy of `text` cut to 100 characters. 1 when the list is full
    // (no message) or there is no memory (a message on stderr), else 0.
    int add_line(const char* text);

    // Frees every line; line_count becomes 0.
    void clear_lines();

    // Makes the box's own vertical scroll bar along its right edge in the
    // lowest empty slot, named "LISTSCROLL<address>", its arrows from
    // "arrow.bmp". 0 when made or already there, 1 with a message on stderr.
    int create_scrollbar();

    // Deletes the scroll bar and empties its slot; nothing when there is none.
    void remove_scrollbar();

    scrollbar* list_scrollbar = nullptr;
    int32_t scrollbar_slot = -1;
    int32_t scroll_button_width = 0;
    int32_t scroll_button_height = 0;
    int32_t line_count = 0;
    int32_t selected_line = -1;  // none until the first click on a row
    int32_t visible_lines = 0;   // height / font height - 1, set by the reader
    char* lines[list_line_count] = {};

private:
    // The first line shown: the scroll bar's value, 0 without a bar.
    int64_t first_line() const;
    // The width of the scroll bar's strip, 0 without a bar.
    int32_t bar_width() const;
};

// The height of a row: the font's height, or 1 while no font is loaded, so
// that no row arithmetic divides by zero.
int list_row_height();

// Reads one "#LISTBOX" section (box rectangle, scroll button size, font size,
// a discarded token, the line block up to the line with "}", on-change
// function) into the lowest empty slot. 0 when placed, 1 when not.
int read_list_box(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot);
