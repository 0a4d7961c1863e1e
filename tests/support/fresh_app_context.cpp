#include "fresh_app_context.h"

#include "app/app_context.h"
#include "fresh_gui_context.h"

namespace {

// The context of the running case; it lives until the next case starts, and
// the last one to the end of the program (reachable, as the program's own).
app_context* app = nullptr;

}  // namespace

void renew_app_context() {
    renew_gui_context();
    app_context* previous = app;
    app = new app_context;
    set_current_app_context(app);
    delete previous;
}
