#include "fresh_gui_context.h"

#include <memory>

#include "gui/gui_context.h"

namespace {

// The context of the running case; it lives until the next case starts.
std::unique_ptr<gui_context> gui;

}  // namespace

void renew_gui_context() {
    // The widgets of the previous case go with its context, as gui_clear
    // deletes them (the manager leaves that to its owner).
    if (gui)
        gui->gui.gui_clear();
    std::unique_ptr<gui_context> next(new gui_context);
    set_current_gui_context(next.get());
    gui = std::move(next);
}
