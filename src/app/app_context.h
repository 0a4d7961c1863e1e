// The application's own state in one object beside the engine's: the game
// scene, the high-score table, the settings, the recorder and what the
// screens keep between passes. main makes it, after the engine context, and
// makes it current; the application's tests make a fresh one for each case.
#pragma once

#include <stdio.h>

#include "app/score_table.h"
#include "app/settings.h"
#include "app/settings_screen.h"
#include "game/game_scene.h"
#include "replay/game_recorder.h"

struct app_context {
    // Made while an engine context is current: the game scene plays in it.
    app_context();
    // Closes the authors text.
    ~app_context();
    app_context(const app_context&) = delete;
    app_context& operator=(const app_context&) = delete;

    // The program's game scene, with its player and timers; the game screen
    // plays it (game_screen_scene) and reset_game sets it up for each game.
    game_scene game;
    // Ten rows of "..." with 0, until "scores" is read at start-up.
    score_table high_scores;
    // The scene the game screen runs (app/screens.h): `game`, or a test's.
    game_scene* game_screen_scene = &game;
    // The stream of "english.txt", opened by the first pass of the authors
    // screen and kept open for the rest of the run.
    FILE* authors_file = nullptr;
    // Records every game from the click on Play to its last frame.
    game_recorder recorder;
    // The settings in force (app/settings.h).
    game_settings player_settings;
    // The settings screen's key button waiting for a key (choice_count:
    // none), and the line under the buttons that says what happens.
    int settings_waiting_for = choice_count;
    const char* settings_status_line = "";
};

// The current application context; the program makes its one in main.
// Calling this while none is current aborts with a message.
app_context& app_ctx();

// Makes `context` (owned by the caller) current; null leaves none current.
void set_current_app_context(app_context* context);

// Makes the engine's, the GUI's and the application's contexts of a whole
// run, in that order (the game scene plays in the engine's), and makes them
// current. They live to the program's end, since the exit handlers that
// start-up registers (SDL's shutdown) still read them after main returns.
void make_run_contexts();
