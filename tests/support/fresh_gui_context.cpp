#include "fresh_gui_context.h"

#include "gui/gui_context.h"

namespace {

// The context of the running case; it lives until the next case starts, and
// the last one to the end of the program (reachable, as the program's own).
gui_context* gui = nullptr;

}  // namespace

void renew_gui_context() {
    gui_context* previous = gui;
    gui = new gui_context;
    set_current_gui_context(gui);
    // The widgets of the previous case go with its context, as gui_clear
    // deletes them (the manager leaves that to its owner).
    if (previous) {
        previous->gui.gui_clear();
        delete previous;
    }
}
