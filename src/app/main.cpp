#include <string.h>

#include "app/app_context.h"
#include "app/page_watch.h"
#include "app/startup.h"
#include "engine/current_context.h"
#include "gui/gui_context.h"

int main(int argc, char** argv) {
    // The engine's and the application's state for the whole run, made here
    // rather than before main, the engine's first (the game scene plays in
    // it). Static, because the exit handlers that start-up registers (SDL's
    // shutdown) still read them after main has returned; they end after
    // those handlers have run.
    static engine_context engine;
    set_current_context(&engine);
    static app_context app;
    set_current_app_context(&app);
    static gui_context gui;
    set_current_gui_context(&gui);
#ifdef __EMSCRIPTEN__
    // The watch page's commands (app/page_watch.h).
    if (argc == 3 && (strcmp(argv[1], "--watch") == 0 || strcmp(argv[1], "--watch-fast") == 0))
        return run_page_watch(argv[2], strcmp(argv[1], "--watch-fast") == 0);
#endif
    // `--verify FILE` and `--replay FILE`; anything else starts the game.
    const int status = run_replay_command(argc, argv);
    if (status >= 0)
        return status;
    return run_program();
}
