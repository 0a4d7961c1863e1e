/*
 * Runs the death and bite rules that each enemy's update calls first. The death test comes before
 * the touch test, so a dying enemy that touches the player neither bites nor moves.
 */
#include "game/enemy.h"

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/entity.h"
#include "engine/platform.h"
#include "game/game_scene.h"
#include "game/marks.h"

namespace {

// Death and bite sounds share a channel: a bite sound never cuts a death short.
enum { enemy_channel = 4 };

}  // namespace

enemy_outcome die_or_bite(target_entity& enemy, const enemy_rules& rules) {
    game_scene& world = game_of(enemy);
    if (enemy.energy < 0) {
        enemy.alive = 0;
        world.score += rules.points;
        paint_death_mark(world, enemy, rules.death_frame);
        world.play_sound(world.context->sounds[snd_enemy_death], enemy_channel);
        return enemy_died;
    }
    player_entity& player = world.player;
    if (!enemy.overlaps_circle(player))
        return enemy_free;
    // Scaled by frame time: 30 a second over a 0.02 s frame takes 0.6 health.
    player.energy -= world.frame_time * rules.bite_damage;
    paint_bite_mark(world, player.x, player.y);
    // A busy channel 4 means an earlier bite or death sound is still playing, so it is not
    // restarted.
    if (rules.bite_sound >= 0 && world.context->audio_ok == 1 &&
        !platform().channel_playing(enemy_channel))
        world.play_sound(world.context->sounds[rules.bite_sound], enemy_channel);
    return enemy_bites;
}
