#include "engine/entity.h"

#include <math.h>
#include <stdint.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ticks.h"
#include "gfx/sprite_stamp.h"

entity::entity() = default;

entity::~entity() = default;

int entity::draw() {
    // Nothing to show: an empty catalogue slot, a strip without frames, a
    // frame index outside the strip, or no screen to draw on. Skipping an
    // out-of-range frame also keeps the last columns of a strip whose width
    // is not a multiple of the frame count from showing as a sliver.
    if (!strip || !engine_ctx().screen || frame_count < 1 || frame < 0 || frame >= frame_count)
        return 1;
    const int fw = strip->w / frame_count;
    const int fh = strip->h;
    if (fw <= 0 || fh <= 0 || engine_ctx().screen->w <= 0 || engine_ctx().screen->h <= 0)
        return 1;

    // The halves are integer divisions; the sum is truncated toward zero, so
    // -0.7 lands on 0, not -1.
    float camera_x = 0.0f;
    float camera_y = 0.0f;
    if (owner) {
        camera_x = owner->camera_x;
        camera_y = owner->camera_y;
    }
    const double left = trunc(static_cast<double>(x - camera_x - static_cast<float>(fw / 2)));
    const double top = trunc(static_cast<double>(y - camera_y - static_cast<float>(fh / 2)));
    // Wholly off screen (a long frame can throw an entity far away, even to
    // infinity or NaN): nothing to blit, and SDL's 16-bit rectangle would
    // wrap such a position back onto the screen.
    if (!(left < engine_ctx().screen->w && left + fw > 0 && top < engine_ctx().screen->h &&
          top + fh > 0))
        return 1;
    if (left < INT16_MIN || top < INT16_MIN || fw > UINT16_MAX || fh > UINT16_MAX)
        return 1;

    SDL_Rect from;
    const long source_left = static_cast<long>(fw) * frame;
    if (source_left > INT16_MAX)
        return 1;
    from.x = static_cast<Sint16>(source_left);
    from.y = 0;
    from.w = static_cast<Uint16>(fw);
    from.h = static_cast<Uint16>(fh);
    SDL_Rect to;
    to.x = static_cast<Sint16>(left);
    to.y = static_cast<Sint16>(top);
    // Hundreds of shots a frame: a tiny catalogue sprite is copied from its
    // stamp, the same pixels without the set-up of an SDL blit.
    if (const sprite_stamp* stamp = image_stamp(strip)) {
        if (draw_stamp(*stamp, engine_ctx().screen, from, to.x, to.y))
            return 1;
    }
    SDL_BlitSurface(strip, &from, engine_ctx().screen, &to);
    return 1;
}

int entity::update() {
    return 1;
}

namespace {

// The circle test of overlaps_circle, inline for the shots' hit test, which
// runs it for every target and most often ends at the quick answer.
inline int circles_overlap(const entity& a, const entity& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // In double, so huge radii cannot overflow the sum.
    const double reach = static_cast<double>(a.radius) + b.radius;
    // The distance below is never less than |dx| or |dy| (the squares are
    // exact in double, and every rounding on the way is monotonic), so this
    // quick answer is the same as the full one; it spares most pairs the
    // square root.
    if (fabs(dx) >= reach || fabs(dy) >= reach)
        return 0;
    const float d =
        static_cast<float>(sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    return reach > d ? 1 : 0;
}

}  // namespace

int entity::overlaps_circle(const entity& other) const {
    return circles_overlap(*this, other);
}

moving_entity* hit_target(const entity& shot, entity& e) {
    // Never itself: a target running the shot's update would otherwise hit
    // itself on the spot. kind is a plain field; only a real moving entity
    // has energy to lose.
    if (&e == &shot || e.kind != kind_target || !circles_overlap(shot, e))
        return nullptr;
    return dynamic_cast<moving_entity*>(&e);
}

int entity::overlaps_box(const entity& other) const {
    const double reach = static_cast<double>(radius) + other.radius;
    // Truncated in double: a float far beyond int range has no int to become.
    const double dx = trunc(fabs(static_cast<double>(x) - other.x));
    const double dy = trunc(fabs(static_cast<double>(y) - other.y));
    return dx < reach && dy < reach ? 1 : 0;
}

moving_entity::moving_entity() {
    kind = kind_moving;
}

int moving_entity::update() {
    // Without an owner there is no frame time and no ring to hit: the entity
    // stands still and only its lifetime can end it.
    const float dt = owner ? owner->frame_time : 0.0f;
    energy -= dt;
    x += vx * dt;
    y += vy * dt;

    // Edges count as inside. Without a screen there are no edges to leave.
    if (engine_ctx().screen &&
        (x < 0 || x > engine_ctx().screen->w || y < 0 || y > engine_ctx().screen->h)) {
        alive = 0;
        return 0;
    }
    // energy is the remaining lifetime in ms, counted from the birth by the
    // signed difference of the clock, so a shot born just before the count
    // wraps lives its time out after it too. Compared in double: float would
    // lose whole milliseconds of long ages.
    const uint32_t now = owner ? owner->input.clock : birth_time;
    if (static_cast<double>(tick_diff(now, birth_time)) > static_cast<double>(energy)) {
        alive = 0;
        return 0;
    }

    if (!owner)
        return 1;
    // The first kind-2 entity in ring order that this one touches: the one
    // the walk of the whole ring would find.
    moving_entity* target = owner->first_target_hit(*this);
    if (target) {
        target->energy -= dt * 20.0f;
        alive = 0;
        return 0;
    }
    return 1;
}

void moving_entity::aim_at(int px, int py) {
    const float dx = static_cast<float>(px) - x;
    const float dy = static_cast<float>(py) - y;
    const float len =
        static_cast<float>(sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // Aimed at its own centre there is no direction: it stops rather than
    // getting a NaN velocity.
    if (!(len > 0.0f) || isinf(len)) {
        vx = 0.0f;
        vy = 0.0f;
        return;
    }
    vx = dx / len;
    vy = dy / len;
}

target_entity::target_entity() {
    kind = kind_target;
}

actor_entity::actor_entity() {
    kind = kind_actor;
}

animation_entity::animation_entity() {
    kind = kind_animation;
}

int animation_entity::update() {
    // A strip without frames or a duration of 0 or less has nothing to play:
    // it ends on its first update instead of dividing by zero.
    if (frame_count < 1 || duration <= 0) {
        frame = frame_count > 0 ? frame_count : 0;
        alive = 0;
        return 1;
    }
    // Signed difference (right across the counter's wrap; a birth time
    // ahead of the clock counts as age 0), multiplied in 64 bits so that long
    // lives and many frames cannot overflow.
    int32_t age = owner ? tick_diff(owner->input.clock, birth_time) : 0;
    if (age < 0)
        age = 0;
    const int64_t shown = static_cast<int64_t>(age) * frame_count / duration;
    if (shown >= frame_count) {
        frame = frame_count;
        alive = 0;
    } else {
        frame = static_cast<int>(shown);
    }
    return 1;
}

void draw_array(entity** array, int count) {
    if (!array)
        return;
    for (int i = 0; i < count; ++i) {
        if (array[i])
            array[i]->draw();
    }
}

void update_array(entity** array, int count) {
    if (!array)
        return;
    for (int i = 0; i < count; ++i) {
        entity* e = array[i];
        if (!e)
            continue;
        if (e->alive) {
            e->update();
        } else {
            delete e;
            array[i] = nullptr;
        }
    }
}
