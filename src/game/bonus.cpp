/*
 * Runs the pick-up's per-frame update and creates it. add_bonus sets the variant, which also picks
 * its strip frame, and inserts the bonus into the scene's ring. update then checks each frame only
 * for overlap with the game's player, and removes the bonus when it can be used.
 */
#include "game/bonus.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/scene.h"
#include "game/game_scene.h"

namespace {

enum { health_bonus = 0, bomb_bonus = 1, bonus_channel = 2, max_bombs = 5 };
const float full_health = 100.0f;
const float health_gain = 50.0f;

}  // namespace

int bonus::update() {
    game_scene& world = game_of(*this);
    player_entity& player = world.player;
    if (!overlaps_circle(player))
        return 1;
    // A player at full health, or holding 5 bombs, leaves the bonus in place to be taken later.
    if (variant == health_bonus && player.energy < full_health) {
        player.energy += health_gain;
        // 80 + 50 = 130 is clamped to 100.
        if (player.energy >= full_health)
            player.energy = full_health;
        alive = 0;
        world.play_sound(world.context->sounds[snd_health_bonus], bonus_channel);
    } else if (variant == bomb_bonus && player.bombs < max_bombs) {
        ++player.bombs;
        alive = 0;
        world.play_sound(world.context->sounds[snd_bomb_bonus], bonus_channel);
    }
    return 1;
}

bonus* add_bonus(game_scene& s, float x, float y, int variant) {
    bonus* b = new (std::nothrow) bonus;
    if (!b)
        return nullptr;
    b->strip = s.context->images[img_bonus];
    b->variant = variant;
    // The variant doubles as the frame index: 0 health, 1 bomb, within frame_count 2.
    b->frame = variant;
    b->radius = 5;
    b->frame_count = 2;
    b->owner = &s;
    b->x = x;
    b->y = y;
    b->depth = 0;
    s.insert(b);
    return b;
}
