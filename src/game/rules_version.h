// The version of the game's rules. A replay names the rules version that
// played it, and only a game of the same rules replays the same: so raise
// this number with every change that can make a recorded game come out
// differently (a speed, a score, a timer, the order of random draws, a
// collision test, what a frame reads from its record). The golden games of
// tests/replay/golden are recorded again then; they catch a rule change that
// was made without raising it.
#pragma once

#include <stdint.h>

// 1: the game as it was when a replay first became one record a pass.
const uint32_t game_rules_version = 1;
