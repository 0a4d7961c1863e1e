// The GUI manager: the table of every menu and widget, lookups, binding of the
// application's functions by name, and the program's main loop.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "gui/gui_object.h"
#include "gui/pass_pacer.h"

class button;
class label;
class check_box;
class edit_box;
class image;
class list_box;
class scrollbar;

enum { gui_slot_count = 500 };

// Modes of find_slot.
enum slot_search { lowest_empty_slot = 1, highest_used_slot = 2, lowest_used_slot = 3 };

class gui_manager {
public:
    // Every menu and widget; the slot index is the object's identity and the
    // order in which the loop dispatches and draws.
    gui_object* objects[gui_slot_count] = {};
    // The edit box that receives typing, or null.
    gui_object* focus = nullptr;
    // The loop runs while this is 0.
    int32_t quit = 0;
    // Holds run_event_loop to its passes a second (60 unless set otherwise).
    pass_pacer pacer;

    // Empties every slot and clears the focus. Objects still in the table are
    // left to their owner (normally there are none: it runs once at start-up).
    void gui_init();

    // Deletes every object in the table, then gui_init. For tests and the fuzz
    // target, which load script after script into one table.
    void gui_clear();

    // Mode 1: lowest empty slot; 2: highest occupied; 3: lowest occupied.
    // -1 when there is none or for any other mode.
    int find_slot(int mode);

    // Lookups by slot: the object when the slot holds an existing object of the
    // kind, else null and an "ERROR: Trying to use non-existing ..." line.
    button* get_button(int index);
    label* get_label(int index);
    menu* get_menu(int index);
    check_box* get_check_box(int index);
    edit_box* get_edit_box(int index);
    image* get_image(int index);
    scrollbar* get_scrollbar(int index);
    list_box* get_list_box(int index);

    // Lookups by name: the lowest-slot object with exactly that name, whatever
    // its kind or `exists` (the kind only picks the message), or null and an
    // "ERROR: Trying to use non-existing ... [name]" line.
    gui_object* find_button(const char* name);
    gui_object* find_label(const char* name);
    gui_object* find_menu(const char* name);
    gui_object* find_check_box(const char* name);
    gui_object* find_edit_box(const char* name);
    gui_object* find_image(const char* name);
    gui_object* find_scrollbar(const char* name);
    gui_object* find_list_box(const char* name);

    // Stores `function` in every object whose function_name is `name`: 0 when
    // at least one took it, else a WARNING line and 1.
    int bind_function(const char* name, bound_function_type function);

    // Hides every menu and discards the current event (its type becomes 0), so
    // the rest of the pass does not see a click that switched screens.
    void hide_all_menus();

    // Makes the keypad type digits, "." and "/" and confirm like Return,
    // whatever Num Lock says; only key presses are changed.
    void translate_keypad(SDL_Event* event);

    // The main loop: one event a pass, loop functions of visible menus, the
    // widgets, the cursor, the flip, then a sleep until the next pass is due
    // (see pass_pacer); returns 0 once `quit` is set, without a last sleep.
    int run_event_loop();

    // One pass of the main loop: takes at most one event into current_event
    // (take_event; a window close sets `quit`), runs the loop function of
    // every visible menu, then the widget part (process_frame), the cursor
    // and the flip. The flip is made only when the picture changed (see
    // engine/screen_present.h), after a window event, and at least every
    // half second, in case something else drew to the window. It does not
    // sleep.
    void run_pass();

    // Takes the next event into current_event, type 0 when none is pending.
    // Mouse motions waiting at the front of the queue, one after the other,
    // are taken as one: the latest, with their relative moves added up. Only
    // that run is merged: every other event keeps its place and is taken in
    // a pass of its own, so a click or a key behind a thousand motions waits
    // one pass, not a thousand.
    void take_event();

    // The widget part of one pass: every widget of a visible menu handles the
    // event, draws and finishes its pass (after_pass: a button fires), then
    // the focused object takes the key (take_key) and Return is reported.
    void process_frame();

    // Loads a GUI script (see script_loader.h): 0 when read to its end, 1 when
    // the script cannot be opened or a menu cannot be made. A log that cannot
    // be created is reported in one line and the script loads without it.
    int load_script(const char* path);

private:
    // The pointer as the mouse last reported it. Widgets see this position and
    // button byte on every pass: on passes without an event (as the event
    // record keeps them) and also during key and window events, whose record
    // bytes at those places hold no position.
    struct pointer_record {
        int32_t x = 0;
        int32_t y = 0;
        int32_t button = 0;
        uint8_t pressed = 0;  // the last mouse event was a button press
    };
    pointer_record pointer_;
    // Passes since the screen was last flipped.
    int unflipped_passes_ = 0;

    void note_pointer(const SDL_Event& event);
    gui_object* lookup_index(int index, uint8_t kind, const char* message);
    gui_object* lookup_name(const char* name, const char* message);
};

// The program's one manager is the GUI context's `gui` (gui/gui_context.h).
