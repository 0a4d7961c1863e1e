#include "game/chaser.h"

#include <new>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "game/game_scene.h"
#include "game/marks.h"
#include "game/spawning.h"

namespace {

enum { death_frame = 1, bite_channel = 4 };
const float walk_speed = 50.0f;   // pixels per second
const float bite_damage = 30.0f;  // health per second

}  // namespace

int chaser::update() {
    game_scene& world = game_of(*this);
    player_entity& player = world.player;
    const float dt = world.frame_time;
    if (energy < 0) {
        alive = 0;
        world.score += 20 + 30 * variant;
        --world.enemy_count;
        paint_death_mark(*this, death_frame);
        play_sound(sounds[snd_enemy_death], bite_channel);
        return 0;
    }
    if (overlaps_circle(player)) {
        // It stands still while it bites.
        player.energy -= dt * bite_damage;
        paint_bite_mark(player.x, player.y);
        if (audio_ok == 1 && !platform().channel_playing(bite_channel))
            play_sound(sounds[snd_chaser_bite], bite_channel);
        return 1;
    }
    // Never at the player's own position here: that would be a bite.
    aim_at(static_cast<int>(player.x), static_cast<int>(player.y));
    x += vx * walk_speed * dt;
    y += vy * walk_speed * dt;
    return 1;
}

chaser* add_chaser(game_scene& s, float x, float y, int variant) {
    chaser* c = new (std::nothrow) chaser;
    if (!c)
        return nullptr;
    c->x = x;
    c->y = y;
    c->variant = variant;
    c->strip = images[img_chaser + variant];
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
