// The program-wide objects that exist before main runs (globals.cpp): the
// program's one game scene here; the high-score table is declared with its
// class (app/score_table.h).
#pragma once

#include "game/game_scene.h"

// The program's game scene, with its player and timers; the game screen
// plays it (game_screen_scene) and reset_game sets it up for each game.
extern game_scene game;
