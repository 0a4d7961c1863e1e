/*
 * Keeps one file-wide pointer to the application context in force, which app_ctx checks and
 * returns, and make_run_contexts builds function-local statics for the engine, application and
 * GUI, making each current as it is made.
 */
#include "app/app_context.h"

#include <stdlib.h>

#include "engine/current_context.h"
#include "gui/gui_context.h"

namespace {

// Which application context is in force; null until main makes one.
app_context* current = nullptr;

}  // namespace

app_context::app_context() : high_scores(10, "...") {}

app_context::~app_context() {
    // authors_file stays null until something opens the authors text, so a context that never had
    // it opened closes nothing here.
    if (authors_file)
        fclose(authors_file);
}

app_context& app_ctx() {
    if (!current) {
        fputs("Vexalon: the application was used before its context was made\n", stderr);
        abort();
    }
    return *current;
}

void set_current_app_context(app_context* context) {
    current = context;
}

void make_run_contexts() {
    static engine_context engine;
    set_current_context(&engine);
    static app_context app;
    set_current_app_context(&app);
    static gui_context gui;
    set_current_gui_context(&gui);
}
