// A fingerprint of a game's whole state, so that two runs of the same game
// (a replay checked against the game it recorded) can be compared in one
// number.
#pragma once

#include <stdint.h>

class game_scene;

// FNV-1a, 64 bits, over everything that makes the game's state, each value
// as little-endian bytes (floats by their bit pattern, so -0 and 0 differ and
// nothing is rounded): the score, finished, frame time and camera; the chaser
// count, the crosser and bonus timers and the frame clock; the player
// (position, speed, health, bombs, fire gate, speed-step wait, radius,
// frame; not its birth time, the tick count when the scene was made); then every entity of the ring
// in ring order (kind, variant, depth, position, radius, frame and frame count, alive, birth time,
// and by kind its speed and energy or its animation's duration) and the count of entities. Pointers
// (images, links) are left out: they differ from run to run.
uint64_t game_state_hash(const game_scene& game);
