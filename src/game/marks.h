// Marks that enemies leave on the playfield: death marks and bite marks are
// painted into the background image itself, so they stay for the rest of the
// run, across games.
#pragma once

class entity;
class scene;

// Paints frame `frame` of the entity's strip (a square of the strip's height,
// frame k starting at k x height) into the playfield of `world`'s catalogue,
// centred on the entity. An empty strip or playfield slot paints nothing.
void paint_death_mark(scene& world, const entity& dead, int frame);

// Paints the whole bite image with its top-left at a random spot within 60
// pixels up and left of (player x + 30, player y + 30): two random numbers
// are drawn from the scene's generator even when there is nothing to paint,
// so the sequence of random numbers does not depend on the data.
void paint_bite_mark(scene& world, float player_x, float player_y);
