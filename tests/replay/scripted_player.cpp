/*
 * Drives a recorded game one frame at a time as a scripted player. Each frame moves the fake clock
 * on, finds the nearest live on-screen target and, if asked, a live bonus from the ring, then sets
 * either the pad's sticks and triggers or the pointer, mouse buttons and W A S D keys. It then
 * hands one event to the recorder. The pad path drains the platform's event queue before
 * recording, while the mouse path records a pointer-motion event every 37 frames. A true result
 * from the recorder's frame call ends play early.
 */
#include "scripted_player.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "engine/entity.h"
#include "engine/gamepad.h"
#include "game/bonus.h"

// Both go to the C library's rand and srand, so seeding before play makes every draw the game
// takes repeat on a replay.
int seeded_platform::random() {
    return rand();
}

void seeded_platform::seed(unsigned s) {
    srand(s);
}

namespace {

// The live target nearest to the player, on the screen, or null.
const entity* nearest_target(const game_scene& g) {
    const entity* best = nullptr;
    float best_d = 0;
    // Anything outside the 640 by 480 picture is skipped, so a target past the edge is never aimed
    // at; on equal distances the earlier target in the list stays, since only a strictly smaller
    // distance replaces it.
    for (const entity* e = g.first_target(); e; e = e->next_target) {
        if (!e->alive || e->x < 0 || e->x > 640 || e->y < 0 || e->y > 480)
            continue;
        const float d = hypotf(e->x - g.player.x, e->y - g.player.y);
        if (!best || d < best_d) {
            best = e;
            best_d = d;
        }
    }
    return best;
}

// The first live bonus of the ring, or null.
const entity* a_bonus(const game_scene& g) {
    if (!g.ring)
        return nullptr;
    // The walk starts after the ring's head and tests the head last, so the head itself can still
    // be returned; the loop ends only when it comes back to g.ring.
    const entity* e = g.ring->next;
    for (;;) {
        if (e->alive && dynamic_cast<const bonus*>(e))
            return e;
        if (e == g.ring)
            return nullptr;
        e = e->next;
    }
}

// A stick's axes pushed all the way toward (dx, dy), or at rest.
void push_stick(seeded_platform& p, int axis_x, int axis_y, float dx, float dy) {
    // A direction shorter than 5 leaves the stick at rest, so the player stops rather than shaking
    // when close; otherwise the unit vector is scaled to full deflection, e.g. (30, 40) has length
    // 50 and gives axes 19660 and 26213 after truncation.
    const float length = hypotf(dx, dy);
    p.pad_axes[axis_x] = length > 5 ? static_cast<int>(dx / length * 32767.0f) : 0;
    p.pad_axes[axis_y] = length > 5 ? static_cast<int>(dy / length * 32767.0f) : 0;
}

// The frame's input on the pad, read as the main loop reads it between two
// frames (outside the record).
void play_on_pad(seeded_platform& p, const game_scene& g, const entity* target, const entity* bonus,
                 const play_style& style) {
    p.mouse_buttons = 0;
    p.pad_axes[pad_left_trigger] = p.pad_axes[pad_right_trigger] = 0;
    if (target) {
        push_stick(p, pad_right_x, pad_right_y, target->x - g.player.x, target->y - g.player.y);
        const float d = hypotf(target->x - g.player.x, target->y - g.player.y);
        // The bomb on the left trigger wins over the spray on the right; unlike the mouse path,
        // the pad sprays at any distance.
        if (style.bomb && d < 30 && g.player.energy < 60)
            p.pad_axes[pad_left_trigger] = 32767;
        else if (style.spray)
            p.pad_axes[pad_right_trigger] = 32767;
    } else {
        push_stick(p, pad_right_x, pad_right_y, 0, 0);
    }
    if (bonus)
        push_stick(p, pad_left_x, pad_left_y, bonus->x - g.player.x, bonus->y - g.player.y);
    else
        push_stick(p, pad_left_x, pad_left_y, 0, 0);
    SDL_Event e;
    while (p.poll_event(&e)) {
    }
}

}  // namespace

int play_scripted(seeded_platform& p, game_recorder& recorder, game_scene& g, int frames,
                  const play_style& style) {
    int played = 0;
    for (int i = 0; i < frames; ++i) {
        const int f = style.first_frame + i;
        // The step comes from the absolute frame f, giving 17, 16, 16 ms from frame 0 (49 ms over
        // three frames), so play continued with first_frame keeps the same cadence.
        p.clock += f % 3 == 0 ? 17 : 16;
        const entity* target = nearest_target(g);
        if (style.with_pad) {
            play_on_pad(p, g, target, style.fetch_bonuses ? a_bonus(g) : nullptr, style);
            SDL_Event taken;
            memset(&taken, 0, sizeof taken);
            // On the pad path only the last frame carries an event, Escape; every other frame
            // records an all-zero event.
            if (style.escape_at_end && i + 1 == frames)
                taken = key_event(SDLK_ESCAPE, 27);
            ++played;
            if (recorder.frame(g, taken))
                break;
            continue;
        }
        p.mouse_buttons = 0;
        if (target) {
            p.mouse_x = static_cast<int>(target->x);
            p.mouse_y = static_cast<int>(target->y);
            const float d = hypotf(target->x - g.player.x, target->y - g.player.y);
            // Button mask 4 bombs a target within 30 while energy is under 60; mask 1 sprays only
            // past 75, so a target from 30 to 75 away draws no fire unless the bomb rule holds.
            if (style.bomb && d < 30 && g.player.energy < 60)
                p.mouse_buttons = 4;
            else if (style.spray && d > 75)
                p.mouse_buttons = 1;
        } else {
            // With no target, the pointer sweeps a fixed pattern from f: frame 10 puts it at (170,
            // 110).
            p.mouse_x = 100 + (f * 7) % 440;
            p.mouse_y = 80 + (f * 3) % 320;
        }
        const entity* bonus = style.fetch_bonuses ? a_bonus(g) : nullptr;
        memset(p.keys, 0, sizeof p.keys);
        if (bonus) {
            // A margin of 5 on each axis leaves both keys of an axis up once the bonus is that
            // close, so the player does not step back and forth over it.
            p.keys[SDLK_d] = bonus->x > g.player.x + 5;
            p.keys[SDLK_a] = bonus->x < g.player.x - 5;
            p.keys[SDLK_s] = bonus->y > g.player.y + 5;
            p.keys[SDLK_w] = bonus->y < g.player.y - 5;
        }
        SDL_Event taken;
        memset(&taken, 0, sizeof taken);
        if (style.escape_at_end && i + 1 == frames)
            taken = key_event(SDLK_ESCAPE, 27);
        else if (f % 37 == 5)
            taken = mouse_event(SDL_MOUSEMOTION, p.mouse_x, p.mouse_y, p.mouse_buttons, 0);
        ++played;
        // played already counts the frame that ended the game, so the return includes it.
        if (recorder.frame(g, taken))
            break;
    }
    return played;
}
