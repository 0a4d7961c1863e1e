#include "game/spawning.h"

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/scene.h"
#include "engine/ticks.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game/game_scene.h"

namespace {

enum {
    points_per_chaser = 100,    // the quota grows by one chaser per 100 points
    points_per_variant = 2000,  // variant 1 joins from 2000 points on
    variant_count = 2,
    entry_margin = 80,       // pixels beyond the edge where chasers appear
    crosser_score = 500,     // crossers come only above this score
    crosser_margin = 200,    // pixels beyond the right edge where it enters
    crosser_period = 30000,  // ms
    bonus_period = 10000,    // ms
    enemy_channel = 4,
    bonus_channel = 2,
};

void spawn_chaser(game_scene& s) {
    const int w = s.context->screen->w;
    const int h = s.context->screen->h;
    float x, y;
    // Odd: along the top or bottom edge; even: along the left or right one.
    if (s.next_random() % 2 != 0) {
        x = s.next_random() % w;
        y = s.next_random() % 2 != 0 ? -entry_margin : h + entry_margin;
    } else {
        y = s.next_random() % h;
        x = s.next_random() % 2 != 0 ? -entry_margin : w + entry_margin;
    }
    int kinds = s.score / points_per_variant + 1;
    if (kinds > variant_count)
        kinds = variant_count;
    // Drawn even when only one kind can come, so the sequence stays the same.
    // Out of memory the chaser comes in a later frame.
    add_chaser(s, x, y, s.next_random() % kinds);
}

void spawn_crosser(game_scene& s) {
    if (!add_crosser(s, s.context->screen->w + crosser_margin,
                     s.next_random() % s.context->screen->h))
        return;
    s.play_sound(s.context->sounds[snd_crosser_arrives], enemy_channel);
    s.next_crosser_time = tick_after(s.input.clock, crosser_period);
}

}  // namespace

int spawn_enemies(game_scene& s) {
    // At most one chaser a frame: killed ones are replaced one by one.
    if (s.enemy_count < s.score / points_per_chaser + 1)
        spawn_chaser(s);
    if (tick_passed(s.input.clock, s.next_crosser_time) && s.score > crosser_score)
        spawn_crosser(s);
    return 1;
}

void spawn_bonus(game_scene& s) {
    if (!tick_passed(s.input.clock, s.next_bonus_time))
        return;
    // Drawn in this order: kind, x, y.
    const int variant = s.next_random() % 5 != 0 ? 1 : 0;
    const float x = s.next_random() % s.context->screen->w;
    const float y = s.next_random() % s.context->screen->h;
    add_bonus(s, x, y, variant);
    s.next_bonus_time = tick_after(s.input.clock, bonus_period);
    s.play_sound(s.context->sounds[snd_bonus_arrives], bonus_channel);
}
