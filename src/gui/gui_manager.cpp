#include "gui/gui_manager.h"

#include <stdio.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/screen_present.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"

void gui_manager::gui_init() {
    for (gui_object*& slot : objects)
        slot = nullptr;
    focus = nullptr;
}

void gui_manager::gui_clear() {
    for (gui_object*& slot : objects) {
        delete slot;
        slot = nullptr;
    }
    gui_init();
    pointer_ = pointer_record();
}

int gui_manager::find_slot(int mode) {
    switch (mode) {
        case lowest_empty_slot:
            for (int i = 0; i < gui_slot_count; ++i) {
                if (!objects[i])
                    return i;
            }
            return -1;
        case highest_used_slot:
            for (int i = gui_slot_count - 1; i >= 0; --i) {
                if (objects[i])
                    return i;
            }
            return -1;
        case lowest_used_slot:
            for (int i = 0; i < gui_slot_count; ++i) {
                if (objects[i])
                    return i;
            }
            return -1;
        default:
            return -1;
    }
}

gui_object* gui_manager::lookup_index(int index, uint8_t kind, const char* message) {
    if (index >= 0 && index < gui_slot_count) {
        gui_object* object = objects[index];
        if (object && object->exists == 1 && object->kind == kind)
            return object;
    }
    fprintf(stderr, message, index);
    return nullptr;
}

gui_object* gui_manager::lookup_name(const char* name, const char* message) {
    if (!name)
        name = "";
    for (gui_object* object : objects) {
        if (object && strcmp(object->name, name) == 0)
            return object;
    }
    fprintf(stderr, message, name);
    return nullptr;
}

button* gui_manager::get_button(int index) {
    return static_cast<button*>(
        lookup_index(index, kind_button, "ERROR: Trying to use non-existing button [%d]\n"));
}

label* gui_manager::get_label(int index) {
    return static_cast<label*>(
        lookup_index(index, kind_label, "ERROR: Trying to use non-existing label [%d]\n"));
}

menu* gui_manager::get_menu(int index) {
    return static_cast<menu*>(
        lookup_index(index, kind_menu, "ERROR: Trying to use non-existing menu [%d]\n"));
}

check_box* gui_manager::get_check_box(int index) {
    return static_cast<check_box*>(
        lookup_index(index, kind_check_box, "ERROR: Trying to use non-existing check_box [%d]\n"));
}

edit_box* gui_manager::get_edit_box(int index) {
    return static_cast<edit_box*>(
        lookup_index(index, kind_edit_box, "ERROR: Trying to use non-existing edit_box [%d]\n"));
}

image* gui_manager::get_image(int index) {
    return static_cast<image*>(
        lookup_index(index, kind_image, "ERROR: Trying to use non-existing image [%d]\n"));
}

scrollbar* gui_manager::get_scrollbar(int index) {
    return static_cast<scrollbar*>(
        lookup_index(index, kind_scrollbar, "ERROR: Trying to use non-existing scrollbar [%d]\n"));
}

list_box* gui_manager::get_list_box(int index) {
    return static_cast<list_box*>(
        lookup_index(index, kind_list_box, "ERROR: Trying to use non-existing list_box [%d]\n"));
}

gui_object* gui_manager::find_button(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing button [%s]\n");
}

gui_object* gui_manager::find_label(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing label [%s]\n");
}

gui_object* gui_manager::find_menu(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing menu [%s]\n");
}

gui_object* gui_manager::find_check_box(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing check_box [%s]\n");
}

gui_object* gui_manager::find_edit_box(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing edit_box [%s]\n");
}

gui_object* gui_manager::find_image(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing image [%s]\n");
}

gui_object* gui_manager::find_scrollbar(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing scrollbar [%s]\n");
}

gui_object* gui_manager::find_list_box(const char* name) {
    return lookup_name(name, "ERROR: Trying to use non-existing list_box [%s]\n");
}

int gui_manager::bind_function(const char* name, bound_function_type function) {
    if (!name)
        name = "";
    bool taken = false;
    for (gui_object* object : objects) {
        if (object && strcmp(object->function_name, name) == 0) {
            object->bound_function = function;
            taken = true;
        }
    }
    if (taken)
        return 0;
    fprintf(stderr, "WARNING: function [%s-%p] isn't binded\n", name,
            reinterpret_cast<void*>(function));
    return 1;
}

void gui_manager::hide_all_menus() {
    for (gui_object* object : objects) {
        if (object && object->exists == 1 && object->kind == kind_menu)
            hide(object);
    }
    engine_ctx().current_event.type = SDL_NOEVENT;
}

void gui_manager::translate_keypad(SDL_Event* event) {
    if (!event || event->type != SDL_KEYDOWN)
        return;
    SDL_keysym& key = event->key.keysym;
    if (key.sym >= SDLK_KP0 && key.sym <= SDLK_KP9) {
        key.unicode = static_cast<Uint16>(key.sym - SDLK_KP0 + '0');
    } else if (key.sym == SDLK_KP_PERIOD) {
        key.unicode = '.';
    } else if (key.sym == SDLK_KP_DIVIDE) {
        key.unicode = '/';
    } else if (key.sym == SDLK_KP_ENTER) {
        key.sym = SDLK_RETURN;
        key.unicode = SDLK_RETURN;
    }
}

void gui_manager::note_pointer(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // A motion's button byte is the mask of the held buttons.
            pointer_.x = event.motion.x;
            pointer_.y = event.motion.y;
            pointer_.button = event.motion.state;
            pointer_.pressed = 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            pointer_.x = event.button.x;
            pointer_.y = event.button.y;
            pointer_.button = event.button.button;
            pointer_.pressed = event.button.state != 0;
            break;
        default:
            break;
    }
}

int gui_manager::run_event_loop() {
    quit = 0;
    pacer.start();
    for (;;) {
        run_pass();
        if (quit != 0)
            return 0;
        pacer.wait_for_next_pass();
    }
}

namespace {

// SDL 1.2 keeps at most 128 events; a look at that many sees its whole queue.
enum { peek_window = 128 };

// How many of the first `count` events are mouse motions, from the front.
int leading_motions(const SDL_Event* events, int count) {
    int run = 0;
    while (run < count && events[run].type == SDL_MOUSEMOTION)
        ++run;
    return run;
}

}  // namespace

void gui_manager::take_event() {
    SDL_Event ahead[peek_window];
    int skip_x = 0;
    int skip_y = 0;
    const bool taken = platform().poll_event(&engine_ctx().current_event) != 0;
    // While a motion is in hand and motions follow, the one in hand is
    // dropped for the next. A full window of motions may go on past it: look
    // again.
    int seen = peek_window;
    while (taken && engine_ctx().current_event.type == SDL_MOUSEMOTION && seen == peek_window) {
        seen = platform().peek_events(ahead, peek_window);
        const int run = leading_motions(ahead, seen);
        for (int i = 0; i < run && engine_ctx().current_event.type == SDL_MOUSEMOTION; ++i) {
            SDL_Event next;
            if (!platform().poll_event(&next))
                break;
            skip_x += engine_ctx().current_event.motion.xrel;
            skip_y += engine_ctx().current_event.motion.yrel;
            engine_ctx().current_event = next;
        }
        if (run < seen)
            break;
    }
    if (!taken) {
        engine_ctx().current_event.type = SDL_NOEVENT;
    } else if (engine_ctx().current_event.type == SDL_MOUSEMOTION) {
        engine_ctx().current_event.motion.xrel =
            static_cast<Sint16>(engine_ctx().current_event.motion.xrel + skip_x);
        engine_ctx().current_event.motion.yrel =
            static_cast<Sint16>(engine_ctx().current_event.motion.yrel + skip_y);
    }
}

void gui_manager::run_pass() {
    take_event();
    // Read before a loop function can discard the event.
    const bool window_event = engine_ctx().current_event.type == SDL_ACTIVEEVENT ||
                              engine_ctx().current_event.type == SDL_VIDEOEXPOSE;
    // Noted before any loop function can discard the event.
    note_pointer(engine_ctx().current_event);
    if (engine_ctx().current_event.type == SDL_QUIT)
        quit = 1;
    translate_keypad(&engine_ctx().current_event);
    // Menus in slot order; each sees the visibility the ones before left.
    for (gui_object* object : objects) {
        if (object && object->exists == 1 && object->kind == kind_menu) {
            call_loop_function(object);
        }
    }
    process_frame();
    draw_cursor_sprite();
    // The picture goes to the window when it changed. Also after a window
    // event (uncovered, focus), and every half second of passes whatever it
    // shows, since a modal entry or a splash flips on its own and the window
    // may show something older than the last picture flipped here.
    const int refresh_passes = pacer.rate() / 2;
    const bool force = window_event || unflipped_passes_ >= refresh_passes;
    if (present_screen(engine_ctx().screen, force))
        unflipped_passes_ = 0;
    else
        ++unflipped_passes_;
}

void gui_manager::process_frame() {
    note_pointer(engine_ctx().current_event);
    const int32_t x = pointer_.x;
    const int32_t y = pointer_.y;
    const int32_t button_byte = pointer_.button;

    for (int i = 0; i < gui_slot_count; ++i) {
        // Read afresh: a bound function or a list box may change the table
        // during the pass.
        gui_object* object = objects[i];
        if (!object || object->kind == kind_menu)
            continue;
        menu* owner = get_menu(object->menu_index);
        if (!owner || owner->visible != 1)
            continue;
        // The type is read for every object: hide_all_menus may have cleared it.
        object->handle_event(x, y, button_byte, engine_ctx().current_event.type);
        object->draw();
        // Taken from the slot again, as the object that is there now.
        if (gui_object* current = objects[i]) {
            if (current->exists == 1)
                current->after_pass();
        }
    }

    // A mouse-button press outside the focused edit box takes its focus away.
    if (pointer_.pressed && focus && focus->state == state_normal)
        focus = nullptr;

    // Only a kind that takes typing (the edit box) answers; the others ignore keys.
    if (focus) {
        char* text = nullptr;
        if (focus->take_key(&text) == edit_key_return) {
            fprintf(stderr, "OK [%p]\n", reinterpret_cast<void*>(focus->bound_function));
            focus->call_bound_function(edit_box_arguments(text));
            focus = nullptr;
        }
    }
}
