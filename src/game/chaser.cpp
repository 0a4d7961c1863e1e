#include "game/chaser.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "game/enemy.h"
#include "game/game_scene.h"

namespace {

const float walk_speed = 50.0f;  // pixels per second
// 20 points for the green one, 50 for the violet one (variant 1) on top.
const enemy_rules chaser_rules = {20, 1, 30.0f, snd_chaser_bite};
const int variant_points = 30;

}  // namespace

int chaser::update() {
    game_scene& world = game_of(*this);
    enemy_rules rules = chaser_rules;
    rules.points += variant_points * variant;
    const enemy_outcome outcome = die_or_bite(*this, rules);
    if (outcome == enemy_died) {
        --world.enemy_count;
        return 0;
    }
    if (outcome == enemy_bites)
        return 1;
    // Never at the player's own position here: that would be a bite.
    const player_entity& player = world.player;
    aim_at(static_cast<int>(player.x), static_cast<int>(player.y));
    x += vx * walk_speed * world.frame_time;
    y += vy * walk_speed * world.frame_time;
    return 1;
}

chaser* add_chaser(game_scene& s, float x, float y, int variant) {
    chaser* c = new (std::nothrow) chaser;
    if (!c)
        return nullptr;
    c->x = x;
    c->y = y;
    c->variant = variant;
    c->strip = s.context->images[img_chaser + variant];
    c->frame_count = 2;
    c->frame = 0;
    c->radius = 10;
    c->energy = 20 + 10 * variant;
    c->owner = &s;
    c->depth = 2;
    s.insert(c);
    ++s.enemy_count;
    return c;
}
