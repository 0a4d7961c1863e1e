// The chaser: a bacterium that walks straight at the player, bites it while
// they touch and leaves a death mark on the playfield when killed.
#pragma once

#include "engine/entity.h"

class game_scene;

class chaser : public target_entity {
public:
    // Dies below 0 energy (score, chaser count, death mark, sound); else bites
    // a touching player (30 health a second, bite mark, bite sound unless
    // channel 4 still plays) or walks at it at 50 pixels per second.
    // 0 once dead, else 1.
    int update() override;
};

// Inserts a chaser of `variant` (0 or 1) at (x, y) into the scene's ring, as
// the spawner makes it, and counts it in the scene's enemy_count. Null (and nothing
// counted) when it cannot be allocated.
chaser* add_chaser(game_scene& s, float x, float y, int variant);
