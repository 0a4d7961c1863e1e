#include "game/player.h"

#include <SDL.h>
#include <math.h>
#include <stdlib.h>
#include <new>

#include "engine/catalogue.h"
#include "engine/engine_context.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/ticks.h"

namespace {

enum {
    walk_speed = 150,  // pixels per second while a key is held
    slow_down = 5,     // taken off the speed at every speed step
    // The speed steps come 60 times a second of game time, whatever the
    // frame rate: 300 pixels per second per second. Time is counted in
    // 1/60000 s, in which a frame of whole milliseconds and a step are both
    // whole numbers, so the steps never drift against the frames.
    step_units = 1000,
    units_per_second = 60000,
    spray_period = 10,    // ms between sprays
    bomb_period = 500,    // ms after a bomb before the next spray or bomb
    shot_speed = 40,      // pixels per second
    shot_lifetime = 500,  // ms
    shots_per_spray = 10,
    blast_radius = 25,
    blast_duration = 500,  // ms for the blast's four frames
    frame_spacing = 50,    // pixels between the player's direction frames
    spray_channel = 1,
    bomb_channel = 3,
};
const float spray_min_distance = 70.0f;  // no spray at the figure's own feet
const float bomb_damage = 150.0f;
// pi as a float: the direction frames are cut for exactly this value.
const double pi_single = static_cast<double>(3.1415927410125732f);

// Left button alone, right button alone: any other combination fires nothing.
const uint8_t left_only = 1;
const uint8_t right_only = 4;

// A frame longer than this moves the figure as if it were this long: the
// slow-down has long ended by then and the bounds hold it on the screen, and
// the count of speed steps stays small.
const float longest_move = 60.0f;  // seconds

// One axis of a speed step: 5 off towards 0, and 0 once below 5.
float slow(float v) {
    if (v > 0)
        v -= slow_down;
    if (v < 0)
        v += slow_down;
    if (abs(static_cast<int>(v)) < slow_down)
        v = 0;
    return v;
}

// Volume and stereo position of the spray loop follow the pointer: loudest
// at the centre, half at the edges; panned from 128/28 at the left edge to
// 29/127 at the right one. The loop starts once and plays while spraying.
void follow_with_spray_sound(const scene& world, int mx) {
    const engine_context& context = *world.context;
    if (context.audio_ok != 1)
        return;
    const int w = context.screen->w;
    const int half = w / 2;
    const int c = mx * 100 / w;
    // Mix_VolumeChunk reads the chunk: an empty slot gets no volume and no loop.
    if (context.sounds[snd_spray])
        platform().volume_chunk(context.sounds[snd_spray], 128 - abs(mx - half) * 64 / half);
    platform().set_panning(spray_channel, static_cast<uint8_t>(128 - c),
                           static_cast<uint8_t>(c + 28));
    if (!platform().channel_playing(spray_channel))
        world.play_sound(context.sounds[snd_spray], spray_channel, -1);
}

}  // namespace

int direction_frame(float x, float y, int mx, int my) {
    // Truncated toward zero: straight above comes out as 89, below as -89.
    const double degrees =
        -atan2(static_cast<double>(my - y), static_cast<double>(mx - x)) * 180.0 / pi_single;
    int angle = static_cast<int>(degrees);
    if (angle < 0)
        angle += 360;
    return (angle + 7) % 360 / 15;
}

int player_entity::update() {
    if (!owner)
        return 1;
    scene& world = *owner;
    const float dt = world.frame_time;
    const int w = world.context->screen->w;
    const int h = world.context->screen->h;

    // Everything the player learns of the outside comes from the pass's
    // record: the walking keys, the gamepad (its left stick walks, its
    // triggers and shoulders fire as the mouse buttons do; its right stick
    // has already placed the pointer), the pointer and the buttons.
    const frame_input& in = world.input;
    const bool up = (in.walk_keys & walk_up) != 0;
    const bool down = (in.walk_keys & walk_down) != 0;
    const bool right = (in.walk_keys & walk_right) != 0;
    const bool left = (in.walk_keys & walk_left) != 0;
    const float walk_x = in.pad_walk_x;
    const float walk_y = in.pad_walk_y;

    const int mx = in.pointer_x;
    const int my = in.pointer_y;
    uint8_t buttons = in.mouse_buttons;
    if (buttons == 0)
        buttons = in.pad_buttons;

    const uint32_t now = in.clock;
    const float dx = mx - x;
    const float dy = my - y;
    if (buttons == left_only && tick_passed(now, next_fire_time) &&
        sqrtf(dx * dx + dy * dy) > spray_min_distance) {
        next_fire_time = tick_after(now, spray_period);
        follow_with_spray_sound(world, mx);
        spray(world, mx, my);
    } else if (world.context->audio_ok == 1) {
        platform().halt_channel(spray_channel);
    }

    if (buttons == right_only && bombs > 0 && tick_passed(now, next_fire_time)) {
        next_fire_time = tick_after(now, bomb_period);
        drop_bomb(world, mx, my);
        --bombs;
    }

    // The keys as they are at the start of the frame hold for all of it. At
    // every speed step they set the speed (tested in this order, so S wins
    // over W and A over D) and the step then takes 5 off: a held key walks
    // 145 pixels per second, a released one glides 140, 135, ... for 1/60 s
    // each. Between steps the figure moves at the speed of the last one. At
    // 60 frames a second every frame has one step, as a rule per frame would
    // have it; at any other rate the figure takes the same path in the same
    // time.
    float seconds = 0.0f;
    if (dt > 0.0f)
        seconds = dt < longest_move ? dt : longest_move;
    int units = static_cast<int>(lroundf(seconds * units_per_second));
    while (units > 0) {
        if (step_wait <= 0) {
            if (up)
                vy = -walk_speed;
            if (down)
                vy = walk_speed;
            if (right)
                vx = walk_speed;
            if (left)
                vx = -walk_speed;
            // The stick, past its dead zone, as far as it is pushed: all the
            // way is the keys' speed.
            if (walk_x != 0.0f)
                vx = walk_x * walk_speed;
            if (walk_y != 0.0f)
                vy = walk_y * walk_speed;
            vx = slow(vx);
            vy = slow(vy);
            step_wait = step_units;
        }
        const int part = units < step_wait ? units : step_wait;
        const float span = static_cast<float>(part) / units_per_second;
        x += vx * span;
        y += vy * span;
        units -= part;
        step_wait -= part;
    }

    if (x < radius)
        x = radius;
    if (y < radius)
        y = radius;
    if (x > w - radius)
        x = w - radius;
    if (y > h - radius)
        y = h - radius;
    return 1;
}

int player_entity::draw() {
    // The picture is the owner's: without one there is none to draw on.
    if (!strip || !owner)
        return 1;
    // The figure faces the pointer of the pass's record.
    const int mx = owner->input.pointer_x;
    const int my = owner->input.pointer_y;
    const int s = strip->h;
    SDL_Rect part;
    part.x = static_cast<Sint16>(frame_spacing * direction_frame(x, y, mx, my));
    part.y = 0;
    part.w = static_cast<Uint16>(s);
    part.h = static_cast<Uint16>(s);
    // The bounds of update keep the player on the screen, so the position
    // fits SDL's 16-bit rectangle.
    SDL_Rect where;
    where.x = static_cast<Sint16>(static_cast<int>(x - s / 2));
    where.y = static_cast<Sint16>(static_cast<int>(y - s / 2));
    where.w = 0;
    where.h = 0;
    SDL_BlitSurface(strip, &part, owner->context->screen, &where);
    return 1;
}

int spray(scene& s, int mx, int my) {
    for (int i = 0; i < shots_per_spray; ++i) {
        const int r1 = s.next_random();
        const int r2 = s.next_random();
        add_shot(s, mx, my, mx + r2 % 5 - 2, my + r1 % 5 - 2, shot_speed, shot_lifetime);
    }
    return 1;
}

int add_shot(scene& s, int x0, int y0, int tx, int ty, int speed, int lifetime) {
    if (tx == x0 && ty == y0)
        return 0;
    // Out of memory the shot is simply not fired; the game goes on.
    moving_entity* shot = new (std::nothrow) moving_entity;
    if (!shot)
        return 0;
    shot->x = x0;
    shot->y = y0;
    shot->aim_at(tx, ty);
    shot->frame = 0;
    shot->frame_count = 1;
    shot->strip = s.context->images[img_shot];
    shot->radius = 2;
    shot->vx *= speed;
    shot->vy *= speed;
    shot->energy = lifetime;
    shot->owner = &s;
    shot->depth = 1;
    s.insert(shot);
    return 1;
}

int drop_bomb(scene& s, int bx, int by) {
    // Out of memory there is no blast, and no damage either: the blast's own
    // circle is what the damage test uses.
    animation_entity* blast = new (std::nothrow) animation_entity;
    if (!blast)
        return 1;
    blast->x = bx;
    blast->y = by;
    blast->strip = s.context->images[img_blast];
    blast->frame_count = 4;
    blast->duration = blast_duration;
    blast->radius = blast_radius;
    blast->owner = &s;
    blast->depth = 1;
    s.insert(blast);
    s.play_sound(s.context->sounds[snd_bomb], bomb_channel);

    // Dealt once, at the drop: the blast entity itself only plays its frames.
    entity* e = s.ring->next;
    for (;;) {
        if (e->kind == kind_target && e->overlaps_circle(*blast))
            static_cast<target_entity*>(e)->energy -= bomb_damage;
        if (e == s.ring)
            break;
        e = e->next;
    }
    return 1;
}
