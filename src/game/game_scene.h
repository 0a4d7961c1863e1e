// The game's one scene: its frame (playfield, entities, player, spawners, HUD,
// game over) and the start of a game.
#pragma once

#include "engine/scene.h"

class game_scene : public scene {
public:
    // One game frame with frame_time already set: background, update pass,
    // player, spawners, draw pass, player, HUD; at health 0 or less the
    // game-over sound, `finished` and a 1500 ms pause. Returns 1.
    int run_frame() override;

    // Prepares a new game: score 0, empty ring, not finished, the player at the
    // centre with full health and 3 bombs, no chasers counted. `new_row` is the
    // high-score table's highlighted row, set to -1 here (null: none to clear).
    // Returns 1.
    int reset_game(int* new_row);
};

// The program's game scene; defined with the other program-wide objects before
// the high-score table, so it is constructed first.
extern game_scene game;
