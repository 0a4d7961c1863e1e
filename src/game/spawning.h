// Where enemies and bonuses come from: the spawners the game frame calls once
// per frame, and the counters and timers they keep across frames and games.
#pragma once

#include <stdint.h>

class scene;

// Chasers alive in the running game; reset_game sets it to 0.
extern int enemy_count;
// Tick count after which the next crosser may come; 0 at start (not set:
// any count but 0 is past it), never reset. Compared across the wrap of the
// count (tick_passed).
extern uint32_t next_crosser_time;
// Tick count after which the next bonus comes; 0 at start, never reset;
// compared as next_crosser_time.
extern uint32_t next_bonus_time;

// One chaser while fewer than score / 100 + 1 are alive, from a random point
// 80 pixels beyond a screen edge; one crosser when the score is above 500 and
// the crosser timer has run out (then 30 s more). Returns 1.
int spawn_enemies(scene& s);

// One bonus at a random spot once the bonus timer has run out (then 10 s
// more): a bomb bonus four times in five, else a health bonus.
void spawn_bonus(scene& s);
