#include "preview/menu_steps.h"

#include <SDL.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "preview/call_report.h"

namespace {

// The script's path, for the caption.
std::string script_path;
// The menu shown, and whether its loop function was reported since it was.
int shown_slot = -1;
bool shown_reported = false;

bool is_menu(int slot) {
    const gui_object* object = gui_ctx().gui.objects[slot];
    return object && object->exists == 1 && object->kind == kind_menu;
}

int slot_of_menu_called(const std::string& name) {
    for (int slot = 0; slot < gui_slot_count; ++slot) {
        if (is_menu(slot) && name == gui_ctx().gui.objects[slot]->name)
            return slot;
    }
    return -1;
}

// Runs in every pass for the menu shown, where the game's own loop function
// would draw the screen behind the widgets. The preview has nothing to draw
// there, so it clears the screen: without that the widgets of the previous
// menu, or text that grew past its box, would stay on it.
int preview_loop(int32_t, int32_t, int32_t, intptr_t) {
    if (shown_slot >= 0 && !shown_reported) {
        shown_reported = true;
        const gui_object* shown = gui_ctx().gui.objects[shown_slot];
        if (shown && shown->function_name[0] != '\0')
            report_call(shown->function_name, kind_menu, menu_loop_arguments());
    }
    if (engine_ctx().screen)
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
    if (engine_ctx().current_event.type == SDL_KEYDOWN &&
        engine_ctx().current_event.key.keysym.sym == SDLK_TAB) {
        // Hiding the menus also discards the key, so that a menu shown in a
        // later slot of this pass does not step on at once.
        show_menu_slot(next_menu_slot(shown_slot));
    }
    return 0;
}

}  // namespace

int menu_slot_named(const char* name) {
    if (!name)
        return -1;
    const int slot = slot_of_menu_called(name);
    return slot >= 0 ? slot : slot_of_menu_called(std::string("[") + name + "]");
}

int first_menu_slot() {
    return next_menu_slot(-1);
}

int next_menu_slot(int slot) {
    for (int step = 1; step <= gui_slot_count; ++step) {
        // From the slot after `slot` round to `slot` itself; -1 starts at 0.
        const int candidate = ((slot < 0 ? -1 : slot) + step) % gui_slot_count;
        if (is_menu(candidate))
            return candidate;
    }
    return -1;
}

void show_menu_slot(int slot) {
    gui_ctx().gui.hide_all_menus();
    if (slot < 0 || slot >= gui_slot_count || !is_menu(slot))
        return;
    show(gui_ctx().gui.objects[slot]);
    shown_slot = slot;
    shown_reported = false;
    const std::string caption =
        "Vexalon GUI preview: " + script_path + " " + gui_ctx().gui.objects[slot]->name;
    SDL_WM_SetCaption(caption.c_str(), nullptr);
}

void take_over_menu_loops(const char* script) {
    script_path = script ? script : "";
    shown_slot = -1;
    for (int slot = 0; slot < gui_slot_count; ++slot) {
        if (is_menu(slot))
            gui_ctx().gui.objects[slot]->bound_function = preview_loop;
    }
}
