// The GUI toolkit's state: the program's one manager (its widgets, menus and
// pass) and the widget whose bound function runs now. The program makes it
// in main, the preview in its own; every GUI test case runs on a fresh one.
// The toolkit reaches it through gui_ctx().
#pragma once

#include "gui/gui_context.h"
#include "gui/gui_manager.h"

class gui_object;

struct gui_context {
    // The program's one manager.
    gui_manager gui;
    // The object whose bound function runs now; see bound_caller.
    const gui_object* calling_object = nullptr;
};

// The current GUI state. Calling this while none is current aborts with a
// message.
gui_context& gui_ctx();

// Makes `context` (owned by the caller) current; null leaves none current.
void set_current_gui_context(gui_context* context);
