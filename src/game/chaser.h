// The chaser: a bacterium that walks straight at the player, bites it while
// they touch and leaves a death mark on the playfield when killed.
#pragma once

#include "engine/entity.h"

class chaser : public target_entity {
public:
    // Dies below 0 energy (score, chaser count, death mark, sound); else bites
    // a touching player (30 health a second, bite mark, bite sound unless
    // channel 4 still plays) or walks at it at 50 pixels per second.
    // 0 once dead, else 1.
    int update() override;
};
