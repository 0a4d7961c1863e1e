#include "game/crosser.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "game/game_scene.h"
#include "game/marks.h"

namespace {

enum { death_frame = 2, death_channel = 4, points = 300 };
const float bite_damage = 500.0f;  // health per second
const float turn_margin = 200.0f;  // pixels beyond the screen's side

}  // namespace

int crosser::update() {
    game_scene& world = game_of(*this);
    player_entity& player = world.player;
    const float dt = world.frame_time;
    if (energy < 0) {
        alive = 0;
        world.score += points;
        paint_death_mark(*this, death_frame);
        play_sound(sounds[snd_enemy_death], death_channel);
        return 0;
    }
    if (overlaps_circle(player)) {
        player.energy -= dt * bite_damage;
        paint_bite_mark(player.x, player.y);
        return 1;
    }
    x += vx * dt;
    if (x < -turn_margin || x > screen->w + turn_margin) {
        // Back the other way at a new height; frame 1 faces right.
        y = platform().random() % screen->h;
        vx = -vx;
        frame = vx > 0 ? 1 : 0;
    }
    return 1;
}

crosser* add_crosser(game_scene& s, float x, float y) {
    crosser* c = new (std::nothrow) crosser;
    if (!c)
        return nullptr;
    c->frame = 0;
    c->frame_count = 3;
    c->strip = images[img_crosser];
    c->energy = 2000;
    c->radius = 40;
    c->x = x;
    c->y = y;
    c->vx = -150;
    c->owner = &s;
    c->depth = 3;
    s.insert(c);
    return c;
}
