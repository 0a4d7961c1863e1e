// The player: a figure walked with W, A, S, D that faces the mouse pointer,
// sprays shots at it with the left button and drops bombs with the right one.
// It is not in the scene's ring: the game scene owns it and its frame updates
// and draws it directly.
#pragma once

#include <stdint.h>

#include "engine/entity.h"

class scene;

class player_entity : public actor_entity {
public:
    // Keys, mouse, spray and its looping sound, bombs, slow-down, movement
    // and the screen bounds, for the owner's frame time; the keys, pointer,
    // buttons, gamepad and clock come from the owner's record of the pass
    // (scene::input); the shots and blasts go into the owner's ring. The keys set the speed and the
    // slow-down takes 5 off it in steps 60 times a second of frame time (300 pixels per second per
    // second), so the figure moves the same at any frame rate. Without an owner (before the first
    // game) nothing happens. Returns 1.
    int update() override;

    // Blits the direction frame that faces the record's pointer (24 frames of 15
    // degrees, squares of the strip's height placed 50 pixels apart),
    // centred on the player, without the camera, on the owner's screen. No strip
    // or no owner (no game yet): nothing is drawn.
    // Returns 1.
    int draw() override;

    int bombs = 0;                // bombs in stock, 5 at most through bonuses
    uint32_t next_fire_time = 0;  // no spray or bomb until the ticks pass it (tick_passed)
    // Time to the next speed step, in 1/60000 s; 0: due at once. A new game
    // starts with a step due.
    int step_wait = 0;
};

// Frame index of the player's strip for a pointer at (mx, my) seen from
// (x, y): 0 faces right, 6 up, 12 left, 18 down.
int direction_frame(float x, float y, int mx, int my);

// Ten shots from (mx, my) towards random points of the 5 x 5 grid around it;
// the grid's centre makes no shot. Returns 1.
int spray(scene& s, int mx, int my);

// Inserts a shot from (x0, y0) towards (tx, ty) at `speed` pixels per second
// living `lifetime` ms. 0 and no shot when the target is the start.
int add_shot(scene& s, int x0, int y0, int tx, int ty, int speed, int lifetime);

// Inserts a blast at (bx, by), plays the bomb sound and takes 150 energy,
// once, from every kind-2 entity whose circle overlaps the blast's. Returns 1.
int drop_bomb(scene& s, int bx, int by);
