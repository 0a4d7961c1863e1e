// The game's timers across the wrap of the 32-bit tick count (after 49.7 days)
// and in their start state: the spray and bomb gate, the crosser and bonus
// timers, shot lifetimes and the blast's animation, played on a fake clock
// that starts far from the wrap, just before it and just before the count's
// sign bit turns.
#include <ostream>

#include "case_name.h"
#include "engine/engine.h"
#include "game/crosser.h"
#include "game/spawning.h"
#include "game_fixture.h"

namespace {

struct start_case {
    const char* name;
    uint32_t clock;
};
void PrintTo(const start_case& c, std::ostream* os) {
    *os << c.name;
}

class timer_wrap : public game_test, public ::testing::WithParamInterface<start_case> {
protected:
    void SetUp() override {
        game_test::SetUp();
        set_clock(GetParam().clock);
        game.next_bonus_time = 0;
    }
    // Updates the player `frames` times, `step` ms apart, with the button
    // mask `buttons` and the pointer far from the figure; how many of those
    // frames fired (a spray or a bomb).
    int fire_frames(int frames, uint32_t step, uint8_t buttons) {
        fake.mouse_x = 500;
        fake.mouse_y = 100;
        fake.mouse_buttons = buttons;
        int fired = 0;
        for (int i = 0; i < frames; ++i) {
            set_clock(fake.clock + step);
            const int before = count_kind(kind_moving) + count_kind(kind_animation);
            update_player();
            fired += count_kind(kind_moving) + count_kind(kind_animation) > before;
        }
        return fired;
    }
    int crossers() const {
        int n = 0;
        for (const auto& p : fake.plays)
            n += p.channel == 4 && slot_of(p.chunk) == snd_crosser_arrives;
        return n;
    }
    int bonuses() const { return count_kind(kind_plain); }
};

TEST_P(timer_wrap, spray_fires_every_frame_of_16_ms) {
    // From 0xFFFFFF00 the 15th spray comes at 0xFFFFFFF0: its gate,
    // 0xFFFFFFFA, lies before the wrap and the next frame's count (0) after
    // it. A plain `gate < now` would stop the spray there for 49 days.
    game.frame_time = 0.0f;
    EXPECT_EQ(fire_frames(40, 16, SDL_BUTTON(SDL_BUTTON_LEFT)), 40);
}

TEST_P(timer_wrap, bomb_holds_both_weapons_for_500_ms) {
    game.frame_time = 0.0f;
    EXPECT_EQ(fire_frames(1, 10, SDL_BUTTON(SDL_BUTTON_RIGHT)), 1);
    const uint32_t dropped = fake.clock;
    // 500 ms of frames 20 ms apart: no spray, however the count wraps.
    EXPECT_EQ(fire_frames(25, 20, SDL_BUTTON(SDL_BUTTON_LEFT)), 0);
    EXPECT_EQ(fake.clock, dropped + 500);
    EXPECT_EQ(fire_frames(1, 1, SDL_BUTTON(SDL_BUTTON_LEFT)), 1);
}

TEST_P(timer_wrap, a_crosser_every_30_seconds) {
    // 70 s of spawner calls 100 ms apart above 500 points: crossers at the
    // start, 30.1 s and 60.2 s later, neither stopping nor flooding at the
    // wrap. Chasers are kept out: the quota is already met.
    game.score = 600;
    game.enemy_count = 100;
    for (int i = 0; i < 700; ++i) {
        spawn_enemies(game);
        set_clock(fake.clock + 100);
    }
    EXPECT_EQ(crossers(), 3);
}

TEST_P(timer_wrap, a_bonus_every_10_seconds) {
    // The first frame gets one (the timer was never set), then one 10.1 s
    // and 20.2 s later.
    for (int i = 0; i < 250; ++i) {
        spawn_bonus(game);
        set_clock(fake.clock + 100);
    }
    EXPECT_EQ(bonuses(), 3);
}

TEST_P(timer_wrap, shot_and_blast_live_their_time) {
    game.frame_time = 0.0f;
    add_shot(game, 100, 100, 101, 100, 0, 500);  // standing still
    const moving_entity* shot = static_cast<moving_entity*>(game.ring);
    drop_bomb(game, 300, 300);
    animation_entity* blast = static_cast<animation_entity*>(game.ring);
    set_clock(fake.clock + 250);
    game.update_all();
    EXPECT_EQ(shot->alive, 1);
    EXPECT_EQ(blast->frame, 2);
    EXPECT_EQ(blast->alive, 1);
    set_clock(fake.clock + 250);
    game.update_all();
    EXPECT_EQ(shot->alive, 1) << "alive at exactly 500 ms";
    EXPECT_EQ(blast->alive, 0) << "the blast's strip has played";
    set_clock(fake.clock + 1);
    game.update_all();
    EXPECT_EQ(shot->alive, 0);
}

INSTANTIATE_TEST_SUITE_P(starts, timer_wrap,
                         ::testing::Values(start_case{"far_from_the_wrap", 1000},
                                           start_case{"just_before_the_wrap", 0xFFFFFF00u},
                                           start_case{"before_the_sign_bit", 0x7FFFFF00u}),
                         case_name());

// The start state: the three timers are 0 until first set, and a count of 0
// is not past them, while every later count is, as `now > 0` has it.
TEST_F(game_test, unset_timers_are_past_at_every_count_but_zero) {
    game.next_bonus_time = 0;
    game.score = 600;
    game.enemy_count = 100;
    fake.mouse_x = 500;
    fake.mouse_y = 100;
    fake.mouse_buttons = SDL_BUTTON(SDL_BUTTON_LEFT);
    for (int i = 0; i < 20; ++i)
        fake.random_values.push_back(0);  // ten shots: no offset of (0, 0)
    set_clock(0);
    update_player();
    spawn_enemies(game);
    spawn_bonus(game);
    EXPECT_EQ(game.ring, nullptr) << "nothing at count 0";
    EXPECT_EQ(player.next_fire_time, 0u);
    set_clock(1);
    update_player();
    spawn_enemies(game);
    spawn_bonus(game);
    EXPECT_EQ(count_kind(kind_moving), 10);
    EXPECT_EQ(count_kind(kind_target), 1) << "the crosser";
    EXPECT_EQ(count_kind(kind_plain), 1) << "the bonus";
    EXPECT_EQ(player.next_fire_time, 11u);
    EXPECT_EQ(game.next_crosser_time, 30001u);
    EXPECT_EQ(game.next_bonus_time, 10001u);
}

}  // namespace
