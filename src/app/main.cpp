#include "app/startup.h"

int main(int argc, char** argv) {
    // `--verify FILE` and `--replay FILE`; anything else starts the game.
    const int status = run_replay_command(argc, argv);
    if (status >= 0)
        return status;
    return run_program();
}
