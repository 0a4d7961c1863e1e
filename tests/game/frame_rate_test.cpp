// The same game at every allowed frame rate: played on the fake clock at 30,
// 45, 60 and 90 frames a second for the same span of game time, an enemy
// under constant fire loses the same energy per second, the figure walks and
// glides the same distance, and as many chasers come per minute. At 60 the
// figures are the documented ones of a rule per frame: ten shots a frame
// taking frame_time x 20 each, 5 pixels per second off the speed a frame.
#include <math.h>
#include <stdio.h>

#include <ostream>
#include <set>
#include <utility>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "game/chaser.h"
#include "game/spawning.h"
#include "game_fixture.h"

namespace {

const uint32_t far_away = 100000000;             // ms: a timer that does not run out here
const float documented_fire = 10 * 20.0f;        // energy per second
const float documented_walk = 150.0f - 5.0f;     // pixels in a second of D
const float documented_glide = 5.0f * 406 / 60;  // 140 + 135 + ... + 5, 1/60 s each
const double tolerance = 0.05;                   // across rates

struct rate_case {
    int rate;  // frames a second
};
void PrintTo(const rate_case& c, std::ostream* os) {
    *os << c.rate << " frames a second";
}

// What one rate made of the three measures.
struct figures {
    float fire = 0;   // energy a pinned crosser under fire loses a second
    float walk = 0;   // pixels a second of D moves the figure
    float glide = 0;  // pixels it glides once D is released
    int spawned = 0;  // chasers that come a minute
    int finished = 0;
};

class frame_rate : public game_test, public ::testing::WithParamInterface<rate_case> {
protected:
    // A fresh game with the timers set as each measure needs them; the game
    // time starts at 0.
    void start_game() {
        game.next_crosser_time = far_away;  // crossers come on their own 30 s timer
        game.next_bonus_time = far_away;
        // The fire gate runs on across games: the previous measure's last
        // spray must not hold this one's first back.
        player.next_fire_time = 0;
        set_clock(1000);
        fake.mouse_buttons = 0;
        fake.keys[SDLK_d] = 0;
        game.reset_game(nullptr);
        played_ms_ = 0;
        remainder_ = 0;
    }

    // One frame at `rate`: the clock moves by whole milliseconds, with the
    // remainder carried on, so `rate` frames take exactly one second. The
    // random numbers change once a second of game time, whatever the rate,
    // so every rate meets the same numbers at the same time; each leaves 1
    // mod 5, so every spray makes its ten shots.
    void frame_at(int rate) {
        remainder_ += 1000;
        const uint32_t ms = static_cast<uint32_t>(remainder_ / rate);
        remainder_ -= static_cast<int>(ms) * rate;
        const uint32_t second = played_ms_ / 1000;
        fake.random_values.assign(1024, static_cast<int>(5 * ((second * 7919 + 13) % 100000) + 1));
        set_clock(fake.clock + ms);
        played_ms_ += ms;
        game.frame_time = ms / 1000.0f;
        read_input();
        game.run_frame();
    }

    void play_for(int rate, uint32_t ms) {
        const uint32_t end = played_ms_ + ms;
        while (played_ms_ < end)
            frame_at(rate);
    }

    // The pointer on the nearest chaser on the screen beyond the spray's
    // dead zone; it stays put while there is none.
    void aim_at_nearest_chaser(fake_platform& p) const {
        const entity* best = nullptr;
        float best_d = 0;
        entity* e = game.ring;
        for (int i = 0; e && (i == 0 || e != game.ring); ++i, e = e->next) {
            if (!dynamic_cast<chaser*>(e) || !e->alive)
                continue;
            if (e->x < 0 || e->x >= engine_ctx().screen->w || e->y < 0 ||
                e->y >= engine_ctx().screen->h)
                continue;
            const float d = hypotf(e->x - player.x, e->y - player.y);
            if (d > 70.0f && (!best || d < best_d)) {
                best = e;
                best_d = d;
            }
        }
        if (best) {
            p.mouse_x = static_cast<int>(best->x);
            p.mouse_y = static_cast<int>(best->y);
        }
    }

    figures measure(int rate) {
        figures f;

        // Fire: a crosser pinned away from the figure and from the chasers'
        // way in, the left button held on it. Measured from the first to
        // the third second, when the shots of every frame arrive.
        start_game();
        crosser* target = add_crosser(150, 400, 0.0f);
        fake.mouse_x = 150;
        fake.mouse_y = 400;
        fake.mouse_buttons = SDL_BUTTON(SDL_BUTTON_LEFT);
        play_for(rate, 1000);
        const float before = target->energy;
        play_for(rate, 2000);
        f.fire = (before - target->energy) / 2;

        // Walk and glide: D held for a second from the centre, then released.
        start_game();
        fake.keys[SDLK_d] = 1;
        play_for(rate, 1000);
        f.walk = player.x - 320.0f;
        fake.keys[SDLK_d] = 0;
        const float released_at = player.x;
        play_for(rate, 1000);
        EXPECT_EQ(player.vx, 0.0f) << "the glide has ended";
        f.glide = player.x - released_at;

        // Chasers a minute, counted over the first half minute of play with
        // the pointer spraying at the nearest: while the chasers' walk in
        // from beyond the edges sets the pace. (Later, with dozens on the
        // field, an aim that finds the next chaser within a frame makes the
        // kills, and so the chasers that replace them, depend on the rate:
        // a kill takes two frames more than its damage, since shots hit in
        // the frame after the spray and a chaser dies in its next update.)
        // A chaser is told from the one that may take its memory later by
        // its birth time.
        start_game();
        fake.mouse_buttons = SDL_BUTTON(SDL_BUTTON_LEFT);
        std::set<std::pair<const entity*, uint32_t>> seen;
        while (played_ms_ < 30000 && !game.finished) {
            aim_at_nearest_chaser(fake);
            frame_at(rate);
            entity* e = game.ring;
            for (int i = 0; e && (i == 0 || e != game.ring); ++i, e = e->next) {
                if (dynamic_cast<chaser*>(e))
                    seen.insert({e, e->birth_time});
            }
        }
        f.spawned = 2 * static_cast<int>(seen.size());
        f.finished = game.finished;
        return f;
    }

    uint32_t played_ms_ = 0;
    int remainder_ = 0;
};

TEST_P(frame_rate, a_second_of_play_is_the_same) {
    const int rate = GetParam().rate;
    // The chasers' count has no documented figure: 60 frames a second is
    // the reference, measured once.
    static figures at_60;
    static bool measured_60 = false;
    if (!measured_60) {
        at_60 = measure(60);
        measured_60 = true;
    }
    const figures f = rate == 60 ? at_60 : measure(rate);
    printf(
        "%2d frames a second: fire %.2f a second, walk %.3f px, glide %.3f px, %d chasers a "
        "minute\n",
        rate, f.fire, f.walk, f.glide, f.spawned);

    ASSERT_EQ(f.finished, 0) << "the figure survived the half minute";
    EXPECT_GT(f.spawned, 60) << "chasers were killed and replaced";
    EXPECT_NEAR(f.fire, documented_fire, documented_fire * tolerance);
    EXPECT_NEAR(f.walk, documented_walk, documented_walk * tolerance);
    EXPECT_NEAR(f.glide, documented_glide, documented_glide * tolerance);
    EXPECT_NEAR(f.spawned, at_60.spawned, at_60.spawned * tolerance);
    if (rate == 60) {
        EXPECT_NEAR(f.fire, documented_fire, 0.05f);
        EXPECT_NEAR(f.walk, documented_walk, 0.01f);
        EXPECT_NEAR(f.glide, documented_glide, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(rates, frame_rate,
                         ::testing::Values(rate_case{30}, rate_case{45}, rate_case{60},
                                           rate_case{90}),
                         [](const ::testing::TestParamInfo<rate_case>& info) {
                             return "at_" + std::to_string(info.param.rate);
                         });

}  // namespace
