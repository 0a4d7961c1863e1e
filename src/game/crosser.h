// The crosser: a large, tough enemy that sweeps across the screen and back,
// at a new height on every pass, until it is killed.
#pragma once

#include "engine/entity.h"

class game_scene;

class crosser : public target_entity {
public:
    // Dies below 0 energy (300 points, death mark, sound); else bites a
    // touching player (500 health a second, bite mark, no sound) or moves by
    // vx and turns more than 200 pixels beyond either side. 0 once dead,
    // else 1.
    int update() override;
};

// Inserts a crosser at (x, y) moving left into the scene's ring, as the
// spawner makes it. Null when it cannot be allocated.
crosser* add_crosser(game_scene& s, float x, float y);
