// The program-wide objects that exist before main runs, in this order: the
// game scene (with its player), the high-score table.
#include "app/globals.h"

#include <stdlib.h>

#include "app/score_table.h"

// The one game scene; reset_game sets it up for each game.
game_scene game;

// Ten rows of "..." with 0, until "scores" is read at start-up.
score_table high_scores(10, "...");

namespace {

void release_high_scores() {
    high_scores.release();
}

// Registered right after the table is built, so it runs after SDL_Quit (which
// start-up registers later): at-exit actions run in reverse order.
const int high_scores_release_registered = atexit(release_high_scores);

}  // namespace
