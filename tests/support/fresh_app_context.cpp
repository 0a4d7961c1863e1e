#include "fresh_app_context.h"

#include <memory>

#include "app/app_context.h"
#include "fresh_gui_context.h"

namespace {

// The context of the running case; it lives until the next case starts.
std::unique_ptr<app_context> app;

}  // namespace

void renew_app_context() {
    renew_gui_context();
    std::unique_ptr<app_context> next(new app_context);
    set_current_app_context(next.get());
    app = std::move(next);
}
