#include "game/crosser.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "game/enemy.h"
#include "game/game_scene.h"

namespace {

// 300 points, death mark from frame 2, 500 health a second, a silent bite.
const enemy_rules crosser_rules = {300, 2, 500.0f, -1};
const float turn_margin = 200.0f;  // pixels beyond the screen's side

}  // namespace

int crosser::update() {
    const enemy_outcome outcome = die_or_bite(*this, crosser_rules);
    if (outcome == enemy_died)
        return 0;
    if (outcome == enemy_bites)
        return 1;
    game_scene& world = game_of(*this);
    x += vx * world.frame_time;
    if (x < -turn_margin || x > world.context->screen->w + turn_margin) {
        // Back the other way at a new height; frame 1 faces right.
        y = world.next_random() % world.context->screen->h;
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
    c->strip = s.context->images[img_crosser];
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
