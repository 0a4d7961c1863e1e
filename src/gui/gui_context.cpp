#include "gui/gui_context.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Which GUI state is in force; null until main makes one.
gui_context* current = nullptr;

}  // namespace

gui_context& gui_ctx() {
    if (!current) {
        fputs("Vexalon: the GUI was used before its context was made\n", stderr);
        abort();
    }
    return *current;
}

void set_current_gui_context(gui_context* context) {
    current = context;
}
