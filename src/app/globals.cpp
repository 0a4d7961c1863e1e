// The program-wide objects that exist before main runs, in this order. The
// game scene and the player join them here once the game exists.
#include <stdlib.h>

#include "app/score_table.h"

// Ten rows of "..." with 0, until "scores" is read at start-up.
score_table high_scores(10, "...");

namespace {

void release_high_scores() { high_scores.release(); }

// Registered right after the table is built, so it runs after SDL_Quit (which
// start-up registers later): at-exit actions run in reverse order.
const int high_scores_release_registered = atexit(release_high_scores);

}  // namespace
