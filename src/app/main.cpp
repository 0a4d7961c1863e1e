#include <string.h>

#include "app/app_context.h"
#include "app/page_watch.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    // The engine's, GUI's and application's state for the whole run, made
    // here rather than before main.
    make_run_contexts();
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
