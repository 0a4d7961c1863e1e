#include "game/state_hash.h"

#include <string.h>

#include "engine/entity.h"
#include "game/game_scene.h"

namespace {

const uint64_t fnv_offset = 14695981039346656037ull;
const uint64_t fnv_prime = 1099511628211ull;

class fnv_hash {
public:
    void add_u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            value_ ^= (v >> (8 * i)) & 0xff;
            value_ *= fnv_prime;
        }
    }
    void add_int(int v) { add_u32(static_cast<uint32_t>(v)); }
    void add_float(float v) {
        uint32_t bits = 0;
        memcpy(&bits, &v, sizeof bits);
        add_u32(bits);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = fnv_offset;
};

// What every entity has, then what its kind adds. The player's birth time is
// left out (with_birth 0): it is the tick count when the scene was made,
// which no rule reads and which differs between two scenes playing the same
// game.
void add_entity(fnv_hash& h, const entity& e, int with_birth) {
    h.add_int(e.kind);
    h.add_int(e.variant);
    h.add_int(e.depth);
    h.add_float(e.x);
    h.add_float(e.y);
    h.add_int(e.radius);
    h.add_int(e.frame);
    h.add_int(e.frame_count);
    h.add_int(e.alive);
    if (with_birth)
        h.add_u32(e.birth_time);
    switch (e.kind) {
        case kind_moving:
        case kind_target:
        case kind_actor: {
            // The kind is set by the most derived engine class, so these are
            // moving entities.
            const moving_entity& m = static_cast<const moving_entity&>(e);
            h.add_float(m.vx);
            h.add_float(m.vy);
            h.add_float(m.energy);
            break;
        }
        case kind_animation:
            h.add_int(static_cast<const animation_entity&>(e).duration);
            break;
        default:
            break;
    }
}

}  // namespace

uint64_t game_state_hash(const game_scene& game) {
    fnv_hash h;
    h.add_int(game.score);
    h.add_int(game.finished);
    h.add_float(game.frame_time);
    h.add_float(game.camera_x);
    h.add_float(game.camera_y);
    h.add_int(game.enemy_count);
    h.add_u32(game.next_crosser_time);
    h.add_u32(game.next_bonus_time);
    h.add_u32(game.last_frame_ticks);

    const player_entity& p = game.player;
    add_entity(h, p, 0);
    h.add_int(p.bombs);
    h.add_u32(p.next_fire_time);
    h.add_int(p.step_wait);

    int count = 0;
    if (game.ring) {
        const entity* e = game.ring->next;
        for (;;) {
            add_entity(h, *e, 1);
            ++count;
            if (e == game.ring)
                break;
            e = e->next;
        }
    }
    h.add_int(count);
    return h.value();
}
