// The state of one game in its own object: a game_scene made on the spot
// plays a whole seeded game with no program around it, the game screen's
// frame step (its frame clock, the 100 ms cap and the end of the game), and
// the fingerprint of the state that tells two games apart.
#include <math.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/engine.h"
#include "game/chaser.h"
#include "game/state_hash.h"
#include "game_fixture.h"

namespace {

// A game whose frames only record their frame time, the clock they start at,
// and finish when scripted to.
class scripted_scene : public game_scene {
public:
    int run_frame() override {
        frame_times.push_back(frame_time);
        clocks.push_back(*clock);
        if (static_cast<int>(frame_times.size()) == finish_on)
            finished = 1;
        return 1;
    }

    uint32_t* clock = nullptr;
    std::vector<float> frame_times;
    std::vector<uint32_t> clocks;
    int finish_on = 0;  // 0: never
};

SDL_Event no_event() {
    SDL_Event e = {};
    return e;
}

class state_test : public game_test {};

TEST_F(state_test, a_pass_reads_the_ticks_once_and_its_time_runs_from_the_previous_pass) {
    scripted_scene s;
    s.clock = &fake.clock;
    // Every reading moves the ticks on by 5, so a second reading would show.
    fake.tick_step = 5;
    set_clock(1000);
    s.start_frame_clock();
    EXPECT_EQ(s.last_frame_ticks, 1000u);
    EXPECT_EQ(s.input.clock, 1000u);
    EXPECT_EQ(fake.clock, 1005u) << "one reading";

    set_clock(fake.clock + 20);
    EXPECT_EQ(s.play_frame(no_event()), 0);
    // 1025 - 1000: one reading, before the frame runs.
    ASSERT_EQ(s.frame_times.size(), 1u);
    EXPECT_FLOAT_EQ(s.frame_times[0], 0.025f);
    EXPECT_EQ(s.clocks[0], 1030u) << "one reading, before the frame";
    EXPECT_EQ(s.last_frame_ticks, 1025u);
    EXPECT_EQ(s.input.clock, 1025u) << "the frame's clock is that reading";

    set_clock(fake.clock + 20);
    s.play_frame(no_event());
    // 1050 - 1025: the frame's own work (up to the next reading) counts too.
    EXPECT_FLOAT_EQ(s.frame_times[1], 0.025f);
    EXPECT_EQ(s.input.clock, 1050u);
}

// The time since the previous frame, at most 100 ms, across the wrap of the
// tick count too; the game clock steps as far as the frame time does.
struct gap_case {
    const char* name;
    uint32_t last, now;
    float frame_time;
    uint32_t clock;
};
void PrintTo(const gap_case& c, std::ostream* os) {
    *os << c.name;
}
class frame_gap : public state_test, public ::testing::WithParamInterface<gap_case> {};

TEST_P(frame_gap, is_capped_at_100_ms) {
    const gap_case& c = GetParam();
    scripted_scene s;
    s.clock = &fake.clock;
    set_clock(c.last);
    s.start_frame_clock();
    set_clock(c.now);
    s.play_frame(no_event());
    ASSERT_EQ(s.frame_times.size(), 1u);
    EXPECT_FLOAT_EQ(s.frame_times[0], c.frame_time);
    EXPECT_EQ(s.input.clock, c.clock);
    EXPECT_EQ(s.last_frame_ticks, c.clock);
}

INSTANTIATE_TEST_SUITE_P(cases, frame_gap,
                         ::testing::Values(gap_case{"none", 1000, 1000, 0.0f, 1000},
                                           gap_case{"pass", 1000, 1020, 0.02f, 1020},
                                           gap_case{"at_the_cap", 1000, 1100, 0.1f, 1100},
                                           gap_case{"past_the_cap", 1000, 1101, 0.1f, 1100},
                                           gap_case{"a_stall", 1000, 61000, 0.1f, 1100},
                                           gap_case{"across_the_wrap", 0xfffffff0u, 0x10u, 0.032f,
                                                    0x10u},
                                           gap_case{"clock_behind", 5000, 4000, 0.1f, 5100}),
                         case_name());

// The frame runs in every case; it reports the end of the game for an Escape
// press in the pass's event or a finished game, for nothing else.
struct end_case {
    const char* name;
    uint8_t type;
    SDLKey key;
    int finish_on;
    int ended;
};
void PrintTo(const end_case& c, std::ostream* os) {
    *os << c.name;
}
class frame_end : public state_test, public ::testing::WithParamInterface<end_case> {};

TEST_P(frame_end, only_escape_or_game_over_ends_the_game) {
    const end_case& c = GetParam();
    scripted_scene s;
    s.clock = &fake.clock;
    s.finish_on = c.finish_on;
    s.start_frame_clock();
    SDL_Event taken = no_event();
    taken.type = c.type;
    taken.key.keysym.sym = c.key;
    EXPECT_EQ(s.play_frame(taken), c.ended);
    EXPECT_EQ(s.frame_times.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    cases, frame_end,
    ::testing::Values(end_case{"no_event", 0, SDLK_UNKNOWN, 0, 0},
                      end_case{"escape_pressed", SDL_KEYDOWN, SDLK_ESCAPE, 0, 1},
                      end_case{"escape_released", SDL_KEYUP, SDLK_ESCAPE, 0, 0},
                      end_case{"another_key", SDL_KEYDOWN, SDLK_a, 0, 0},
                      end_case{"game_over", 0, SDLK_UNKNOWN, 1, 1},
                      end_case{"game_over_and_escape", SDL_KEYDOWN, SDLK_ESCAPE, 1, 1}),
    case_name());

// The first entity of the ring of `kind` (and, for kind 2, a chaser), or null.
entity* first_of(const game_scene& g, int kind) {
    if (!g.ring)
        return nullptr;
    entity* e = g.ring->next;
    for (;;) {
        if (e->kind == kind && (kind != kind_target || dynamic_cast<chaser*>(e)))
            return e;
        if (e == g.ring)
            return nullptr;
        e = e->next;
    }
}

// A seeded game on a scene of its own, as the game screen plays it: reset,
// the frame clock started, then `frames` passes of 20 ms with the pointer on
// the nearest chaser and the left button held, a bomb every 145th pass. The
// hash after every 100th frame goes to `along`.
void play_seeded(game_scene& g, fake_platform& p, int frames, std::vector<uint64_t>* along) {
    p.clock = 1000;
    g.reset_game(nullptr);
    g.start_frame_clock();
    for (int i = 1; i <= frames && !g.finished; ++i) {
        const entity* target = first_of(g, kind_target);
        p.mouse_buttons = i % 145 == 0 ? 4 : (target ? 1 : 0);
        if (target) {
            p.mouse_x = static_cast<int>(target->x);
            p.mouse_y = static_cast<int>(target->y);
        }
        p.clock += 20;
        g.play_frame(no_event());
        if (along && i % 100 == 0)
            along->push_back(game_state_hash(g));
    }
}

TEST_F(state_test, a_scene_made_here_plays_the_same_game_twice) {
    game_scene first;
    std::vector<uint64_t> first_along;
    play_seeded(first, fake, 1500, &first_along);
    EXPECT_GT(first.score, 0) << "chasers were killed";
    EXPECT_LT(first.player.energy, 100.0f) << "and the player bitten";

    // Another scene, made at another time, from a fresh generator.
    fake_platform again;
    again.clock = 777;
    game_scene second;
    std::vector<uint64_t> second_along;
    play_seeded(second, again, 1500, &second_along);
    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.player.x, first.player.x);
    EXPECT_EQ(second.player.energy, first.player.energy);
    EXPECT_EQ(game_state_hash(second), game_state_hash(first));
    EXPECT_EQ(second_along, first_along);
    // The state moves on, and the hash with it.
    for (size_t i = 1; i < first_along.size(); ++i)
        EXPECT_NE(first_along[i], first_along[i - 1]) << "after frame " << 100 * (i + 1);
}

// One thing of the state changed in one of two equal games: the hashes differ.
struct change_case {
    const char* name;
    void (*change)(game_scene& g);
};
void PrintTo(const change_case& c, std::ostream* os) {
    *os << c.name;
}
class state_change : public state_test, public ::testing::WithParamInterface<change_case> {};

TEST_P(state_change, changes_the_hash) {
    // 290 frames: a chaser, shots, a bonus and a fresh blast on the field.
    game_scene a;
    play_seeded(a, fake, 290, nullptr);
    fake_platform again;
    game_scene b;
    play_seeded(b, again, 290, nullptr);
    for (int kind : {kind_plain, kind_moving, kind_target, kind_animation}) {
        ASSERT_NE(first_of(a, kind), nullptr) << "kind " << kind;
        ASSERT_NE(first_of(b, kind), nullptr) << "kind " << kind;
    }
    ASSERT_EQ(game_state_hash(a), game_state_hash(b));
    GetParam().change(b);
    EXPECT_NE(game_state_hash(a), game_state_hash(b));
}

INSTANTIATE_TEST_SUITE_P(
    cases, state_change,
    ::testing::Values(
        change_case{"score", [](game_scene& g) { g.score += 20; }},
        change_case{"finished", [](game_scene& g) { g.finished = 1; }},
        change_case{"frame_time", [](game_scene& g) { g.frame_time = 0.021f; }},
        change_case{"chaser_count", [](game_scene& g) { ++g.enemy_count; }},
        change_case{"crosser_timer", [](game_scene& g) { ++g.next_crosser_time; }},
        change_case{"bonus_timer", [](game_scene& g) { ++g.next_bonus_time; }},
        change_case{"frame_clock", [](game_scene& g) { ++g.last_frame_ticks; }},
        change_case{"one_health_point", [](game_scene& g) { g.player.energy -= 1; }},
        change_case{"player_position", [](game_scene& g) { g.player.y += 0.5f; }},
        change_case{"player_speed", [](game_scene& g) { g.player.vx += 5; }},
        change_case{"a_bomb", [](game_scene& g) { --g.player.bombs; }},
        change_case{"fire_gate", [](game_scene& g) { ++g.player.next_fire_time; }},
        change_case{"speed_step", [](game_scene& g) { ++g.player.step_wait; }},
        change_case{"chaser_moved", [](game_scene& g) { first_of(g, kind_target)->x += 1; }},
        change_case{
            "chaser_heading",
            [](game_scene& g) { static_cast<moving_entity*>(first_of(g, kind_target))->vy += 1; }},
        change_case{"chaser_health",
                    [](game_scene& g) {
                        static_cast<moving_entity*>(first_of(g, kind_target))->energy -= 1;
                    }},
        change_case{"chaser_dead", [](game_scene& g) { first_of(g, kind_target)->alive = 0; }},
        change_case{"shot_lifetime",
                    [](game_scene& g) {
                        static_cast<moving_entity*>(first_of(g, kind_moving))->energy -= 1;
                    }},
        change_case{"blast_frame", [](game_scene& g) { ++first_of(g, kind_animation)->frame; }},
        change_case{"blast_duration",
                    [](game_scene& g) {
                        ++static_cast<animation_entity*>(first_of(g, kind_animation))->duration;
                    }},
        change_case{"blast_birth",
                    [](game_scene& g) { ++first_of(g, kind_animation)->birth_time; }},
        change_case{"bonus_kind", [](game_scene& g) { first_of(g, kind_plain)->variant ^= 1; }},
        change_case{"one_shot_more", [](game_scene& g) { add_shot(g, 5, 5, 6, 6, 40, 500); }}),
    case_name());

}  // namespace
