// The base of every GUI element, the menu that groups widgets and carries their
// colours, and the two drawing operations all widgets share.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>

#include "gfx/color.h"

// Kind codes of the `kind` field; the script keyword of each is in the loader.
enum gui_kind : uint8_t {
    kind_button = 1,
    kind_label = 2,
    kind_menu = 3,
    kind_check_box = 4,
    kind_edit_box = 5,
    kind_image = 6,
    kind_scrollbar = 7,
    kind_list_box = 8,
};

// Interaction states that handle_event leaves for draw (the scroll bar adds its own).
enum gui_state : int8_t {
    state_click = 0,          // left button released inside: lasts one pass
    state_right_button = 1,   // inside, button byte 3
    state_middle_button = 2,  // inside, button byte 2
    state_held = 3,           // inside, any other button byte
    state_normal = 4,         // outside (for a button also inside with no button)
};

// Sizes of the text fields, terminator included.
enum { gui_name_size = 100, gui_caption_size = 50 };

// An application function that a script names. What its four arguments mean
// depends on the kind of the object that calls it, and on nothing else:
//   menu       its loop function, every pass while shown   (0, 0, 0, 0)
//   button     on a click                                   (0, 0, 0, 0)
//   check box  on a toggle                                  (checked, 0, 0, 0)
//   scroll bar on a change of its value                     (min, max, value, 0)
//   list box   on a left click on a row                     (x, y, SDL_MOUSEBUTTONUP, 0)
//   edit box   on Return                                    (0, 0, 0, address of its text)
// Labels and images call nothing. The callers build the arguments with the
// *_arguments helpers below and call through gui_object::call_bound_function;
// a receiver reads d of an edit box's call with edit_box_text. d is as wide
// as a pointer: a 32-bit d would cut the address on 64-bit systems.
typedef int (*bound_function_type)(int32_t a, int32_t b, int32_t c, intptr_t d);

// The four arguments of one call of a bound function.
struct bound_arguments {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    intptr_t d = 0;
};

// A menu's loop function and a button's click: all four 0.
bound_arguments menu_loop_arguments();
bound_arguments button_arguments();

// A check box's toggle: its new `checked` value (0 or 1) in a.
bound_arguments check_box_arguments(uint8_t checked);

// A scroll bar's change: its range in a and b, its new value in c.
bound_arguments scrollbar_arguments(int32_t range_min, int32_t range_max, int32_t value);

// A list box's left click on a row: the pointer in a and b, the event type of
// the release (SDL_MOUSEBUTTONUP) in c. The row chosen is the box's selected_line.
bound_arguments list_box_arguments(int32_t x, int32_t y);

// An edit box's Return: the address of its text in d.
bound_arguments edit_box_arguments(const char* text);

// The text whose address an edit box's call carries in d (null for d 0).
const char* edit_box_text(intptr_t d);

// What take_key answers when the key was Return (else 0).
enum { edit_key_return = 5 };

class menu;

class gui_object {
public:
    // Draws the object on the screen: 0 when drawn, 1 when nothing was drawn.
    virtual int draw() = 0;

    // Reacts to the pass's pointer position, button byte and event type: sets
    // `state` and returns 0, or returns -1 when its menu is hidden or it does
    // not exist.
    virtual int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) = 0;

    // What the object does once the loop has let it handle the event and draw
    // itself in a pass (a button fires in its click pass). Kinds with nothing
    // to do return 0.
    virtual int after_pass();

    // Typing for the object that holds the keyboard focus: applies the key
    // press in current_event and returns edit_key_return when it was Return,
    // pointing *text at the object's text. Kinds that take no typing ignore
    // the key (0).
    virtual int take_key(char** text);

    // Only gui_clear and the loader (discarding an unfinished widget) delete
    // objects; the table otherwise keeps them until the program ends.
    virtual ~gui_object();

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    char name[gui_name_size] = {};
    uint8_t visible = 0;          // menus only
    int8_t state = state_normal;  // untouched until the first handle_event
    float font_size = 0.0f;       // stored and logged; all text uses the one font
    int8_t menu_index = -1;       // slot of the owning menu; negative: none
    uint8_t exists = 0;
    uint8_t kind = 0;
    char function_name[gui_name_size] = {};
    bound_function_type bound_function = nullptr;

    // Whether (px, py) lies in the object's rectangle, both far edges included.
    bool contains(int32_t px, int32_t py) const;

    // The state a pointer at (px, py) with this button byte and event type
    // gives: 4 outside; inside 0 for a left-button release, 2 for the middle
    // button, 1 for the right one, and 3 for any other byte. Byte 0 (no button)
    // gives 3 when the kind has a hover look (`hover`), else 4.
    int8_t pointer_state(int32_t px, int32_t py, int32_t button, int32_t type, bool hover) const;

    // The owning menu when it exists and is visible, else null (get_menu
    // reports a missing one). The first check of every handle_event.
    menu* visible_menu() const;

    // Whether `menu_index` names an occupied slot of the table; draw's first
    // check together with `exists`.
    bool menu_slot_occupied() const;

    // The menu whose colours a widget draws with, or null when it draws
    // nothing: it does not exist, its menu slot is empty or holds no existing
    // menu (get_menu reports that), or there is no screen.
    menu* drawing_menu() const;

    // Calls the bound function, if any, with `arguments` (see
    // bound_function_type for what each kind passes); while it runs,
    // bound_caller() names this object. Returns the function's result, 0
    // when none is bound.
    int call_bound_function(const bound_arguments& arguments);
};

// The object whose bound function runs now (the innermost one when a bound
// function leads to another call), or null outside every call. A function
// bound to several names or kinds learns from it who called.
const gui_object* bound_caller();

class menu : public gui_object {
public:
    // The 13 colour entries. Entries 8 and 11 have no script key.
    enum color_entry {
        line_color,
        line_high_color,
        bk_color,
        bk_high_color,
        text_color,
        text_high_color,
        scrbar_bkg_color,
        edit_back_color,
        edit_back_high_color,
        edit_back_selected_color,
        edit_font_color,
        edit_font_high_color,
        edit_font_selected_color,
        color_count
    };

    ~menu() override;

    // A menu shows nothing itself (its loop function draws the screen behind
    // the widgets) and takes no events.
    int draw() override;
    int handle_event(int32_t x, int32_t y, int32_t button, int32_t type) override;

    // Every entry starts fully transparent (all components 0): a colour the
    // script does not give draws nothing, as an alpha of 0 always does.
    rgba_color colors[color_count];

    // Texture of button faces instead of plain fills; owned by the menu.
    SDL_Surface* back_img = nullptr;
};

// Makes a menu visible (`visible` 1). A null menu is ignored. Returns 0.
int show(gui_object* target);

// Hides a menu (`visible` 0). A null menu is ignored. Returns 0.
int hide(gui_object* target);

// Runs the menu's loop function with 0, 0, 0, 0 when the menu is visible and
// has one bound. A null menu is ignored. Returns 0.
int call_loop_function(gui_object* target);

// Pixel value of the screen's format for a colour: each component times 255,
// truncated, taken modulo 256. Alpha is not used.
uint32_t map_color(const rgba_color& color);

// Rectangle on the screen. Mode 0 fills w x h at (x, y); mode 1 outlines it
// from (x, y) to (x + w, y + h): bevelled in `style` when alpha is exactly 1,
// plain otherwise. Alpha exactly 0 draws nothing; other modes draw nothing.
void draw_rect(int x, int y, int w, int h, const rgba_color& color, int mode, uint8_t style = 0);

// Copies the whole `picture` (with its colour key, if any) to the screen with
// its top-left corner at (x, y), clipped by the screen only.
void draw_surface(SDL_Surface* picture, int64_t x, int64_t y);

// Loads a BMP file as it is stored: its own pixel format, no colour key, not
// through the catalogue, but through the engine's media check. Null when it
// cannot be read or is refused; nothing is printed.
SDL_Surface* load_bitmap(const char* path);

// Copies `text` into a text field of `size` bytes, cut to fit and terminated.
void copy_text_field(char* field, size_t size, const char* text);

// A text pen coordinate computed in 64 bits, held to -2^30..2^30. No caption
// (49 glyphs of a font at most 65535 pixels wide) reaches the screen from
// beyond that, and the font's pen, which adds each glyph's advance in an int,
// stays far from the int limits for positions a script gives near them.
int clamp_coordinate(int64_t value);
