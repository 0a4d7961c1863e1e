#include "app/startup.h"
#include "engine/engine_context.h"

int main(int argc, char** argv) {
    // The engine's state for the whole run, made here rather than before
    // main. Static, because the exit handlers that start-up registers (SDL's
    // shutdown) still read it after main has returned.
    static engine_context context;
    set_current_context(&context);
    // `--verify FILE` and `--replay FILE`; anything else starts the game.
    const int status = run_replay_command(argc, argv);
    if (status >= 0)
        return status;
    return run_program();
}
