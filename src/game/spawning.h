// Where enemies and bonuses come from: the spawners the game frame calls once
// per frame. The counters and timers they keep across frames and games are
// the game scene's (enemy_count, next_crosser_time, next_bonus_time).
#pragma once

class game_scene;

// One chaser while fewer than score / 100 + 1 are alive, from a random point
// 80 pixels beyond a screen edge; one crosser when the score is above 500 and
// the crosser timer has run out (then 30 s more). Returns 1.
int spawn_enemies(game_scene& s);

// One bonus at a random spot once the bonus timer has run out (then 10 s
// more): a bomb bonus four times in five, else a health bonus.
void spawn_bonus(game_scene& s);
