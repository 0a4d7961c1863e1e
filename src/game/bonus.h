// A pick-up on the playfield: variant 0 restores health, variant 1 gives a
// bomb. It stays until the player walks over it and can use it.
#pragma once

#include "engine/entity.h"

class game_scene;

class bonus : public entity {
public:
    // Touching the player: a health bonus below full health adds 50 (at most
    // 100), a bomb bonus below 5 bombs adds one; either then dies with its
    // sound. Otherwise nothing. Returns 1.
    int update() override;
};

// Inserts a bonus of `variant` at (x, y) into the scene's ring, as the
// spawner makes it. Null when it cannot be allocated.
bonus* add_bonus(game_scene& s, float x, float y, int variant);
