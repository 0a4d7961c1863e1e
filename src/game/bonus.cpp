#include "game/bonus.h"

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "game/player.h"

namespace {

enum { health_bonus = 0, bomb_bonus = 1, bonus_channel = 2, max_bombs = 5 };
const float full_health = 100.0f;
const float health_gain = 50.0f;

}  // namespace

int bonus::update() {
    if (!overlaps_circle(player)) return 1;
    if (variant == health_bonus && player.energy < full_health) {
        player.energy += health_gain;
        if (player.energy >= full_health) player.energy = full_health;
        alive = 0;
        play_sound(sounds[snd_health_bonus], bonus_channel);
    } else if (variant == bomb_bonus && player.bombs < max_bombs) {
        ++player.bombs;
        alive = 0;
        play_sound(sounds[snd_bomb_bonus], bonus_channel);
    }
    return 1;
}
