// The pause: P and the loss of the input focus stop the game, nothing moves
// and no timer runs out while it is stopped, Escape still ends it; and the
// words drawn over the field (the pause, the end of a game, the controls).
#include <string.h>

#include <ostream>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "game_fixture.h"
#include "gfx/font.h"

namespace {

const uint32_t far_away = 100000000;  // ms: a timer that does not run out here

SDL_Event no_event() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_NOEVENT;
    return e;
}

SDL_Event focus_event(uint8_t gain, uint8_t state) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

class pause_test : public game_test {
protected:
    void SetUp() override {
        game_test::SetUp();
        game.reset_game(nullptr);
        game.next_crosser_time = far_away;
        game.next_bonus_time = far_away;
        game.enemy_count = 1000;  // no chaser comes unless a test places one
        game.start_frame_clock();
    }
    // One pass of the game screen `ms` after the previous one. Longer than
    // the clock's longest step, it comes as passes of that step without an
    // event and a last one with `taken`: the screen goes on passing while a
    // game is paused, and a single pass's stall would count as one step.
    int pass(uint32_t ms = 20, const SDL_Event& taken = no_event()) {
        while (ms > longest_clock_step_ms) {
            fake.clock += longest_clock_step_ms;
            ms -= longest_clock_step_ms;
            if (game.play_frame(no_event()))
                return 1;
        }
        fake.clock += ms;
        return game.play_frame(taken);
    }
    // Pixels of `value` in the rows y0..y1 of the screen.
    int count_in_rows(uint32_t value, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < engine_ctx().screen->w; ++x)
                if (read_pixel(engine_ctx().screen, x, y) == value)
                    ++n;
        return n;
    }
    uint32_t red() const { return SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0); }
    uint32_t white() const { return SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255); }
    uint32_t black() const { return SDL_MapRGB(engine_ctx().screen->format, 0, 0, 0); }
};

// P stops everything: the walking figure, a chaser on its way, the score;
// the spray sound is halted. P again goes on, and the first frame after it
// covers only the time since the resume.
TEST_F(pause_test, p_pauses_and_resumes_and_nothing_moves_meanwhile) {
    chaser* c = add_chaser(100, 100);
    fake.keys[SDLK_d] = 1;
    pass();
    pass();
    ASSERT_EQ(pass(20, key_event(SDLK_p)), 0);
    EXPECT_EQ(game.paused, 1);
    ASSERT_FALSE(fake.halts.empty());
    EXPECT_EQ(fake.halts.back(), 1);
    const float px = player.x, cx = c->x, cy = c->y;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(pass(100), 0);
    EXPECT_EQ(player.x, px);
    EXPECT_EQ(c->x, cx);
    EXPECT_EQ(c->y, cy);

    pass(20, key_event(SDLK_p));
    EXPECT_EQ(game.paused, 0);
    // The resume pass itself measures from the resume, not from before the
    // pause (which would be the 100 ms of a stall).
    EXPECT_LT(game.frame_time, 0.005f);
    pass(30);
    EXPECT_FLOAT_EQ(game.frame_time, 0.030f);
    EXPECT_GT(player.x, px);
}

struct timer_case {
    const char* name;
    uint32_t game_scene::*timer;  // null: the player's fire gate
};
void PrintTo(const timer_case& c, std::ostream* os) {
    *os << c.name;
}

class pause_timers : public pause_test, public ::testing::WithParamInterface<timer_case> {
protected:
    uint32_t& timer() {
        return GetParam().timer ? game.*(GetParam().timer) : player.next_fire_time;
    }
};

// A crosser or bonus due at t comes at t + the time paused: neither early nor
// hidden. The fire gate is held back the same way.
TEST_P(pause_timers, a_deadline_moves_on_by_the_time_paused) {
    game.score = 600;  // crossers come above 500
    const int crossers = count_kind(kind_target);
    const int bonuses = count_kind(kind_plain);
    timer() = fake.clock + 1000;
    const uint32_t due = timer();
    pass(100, key_event(SDLK_p));
    pass(4000);  // past the old deadline while paused
    EXPECT_EQ(count_kind(kind_target), crossers);
    EXPECT_EQ(count_kind(kind_plain), bonuses);
    pass(1000, key_event(SDLK_p));  // 5000 ms paused
    EXPECT_EQ(timer(), due + 5000);
    EXPECT_EQ(count_kind(kind_target), crossers);
    EXPECT_EQ(count_kind(kind_plain), bonuses);
}

INSTANTIATE_TEST_SUITE_P(cases, pause_timers,
                         ::testing::Values(timer_case{"crosser", &game_scene::next_crosser_time},
                                           timer_case{"bonus", &game_scene::next_bonus_time},
                                           timer_case{"fire_gate", nullptr}),
                         case_name());

// The crosser itself comes at the shifted deadline, not before.
TEST_F(pause_test, a_crosser_due_at_t_comes_at_t_plus_the_pause) {
    game.score = 600;
    game.next_crosser_time = fake.clock + 1000;
    pass(100, key_event(SDLK_p));
    pass(3000, key_event(SDLK_p));  // 3000 ms paused: now due 3900 ms from here
    while (fake.clock + 20 < game.next_crosser_time) {
        pass(20);
        ASSERT_EQ(count_kind(kind_target), 0) << "at " << fake.clock;
    }
    pass(40);
    EXPECT_EQ(count_kind(kind_target), 1);
}

// A deadline that had run out before the pause is still run out after it.
TEST_F(pause_test, a_deadline_run_out_before_the_pause_stays_run_out) {
    game.next_bonus_time = fake.clock - 1;  // run out already
    fake.random_values.assign(16, 1);
    game.pause_game();
    const int bonuses = count_kind(kind_plain);
    pass(2000);
    pass(20, key_event(SDLK_p));
    EXPECT_EQ(count_kind(kind_plain), bonuses + 1);
}

// Losing the input focus pauses; getting it back does not resume (the
// player comes back to a stopped game), nor does losing only the mouse.
TEST_F(pause_test, losing_the_input_focus_pauses_and_only_p_resumes) {
    pass(20, focus_event(0, SDL_APPMOUSEFOCUS));
    EXPECT_EQ(game.paused, 0);
    pass(20, focus_event(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS));
    EXPECT_EQ(game.paused, 1);
    pass(20, focus_event(1, SDL_APPINPUTFOCUS));
    EXPECT_EQ(game.paused, 1);
    pass(20, focus_event(0, SDL_APPINPUTFOCUS));
    EXPECT_EQ(game.paused, 1);
    pass(20, key_event(SDLK_p));
    EXPECT_EQ(game.paused, 0);
}

TEST_F(pause_test, escape_while_paused_ends_the_game) {
    pass(20, key_event(SDLK_p));
    EXPECT_EQ(pass(20), 0);
    EXPECT_EQ(pass(20, key_event(SDLK_ESCAPE)), 1);
    // The next game starts unpaused.
    game.reset_game(nullptr);
    EXPECT_EQ(game.paused, 0);
}

// "Paused" in red and the hint in white on a black band above the middle,
// gone again once the game goes on.
TEST_F(pause_test, paused_is_drawn_over_the_field_and_goes_away) {
    block_font blocks(6, 12);
    const int second_line = 140 + 12;  // the words' first line is 12 high from 140
    pass();
    EXPECT_EQ(count_in_rows(red(), second_line - 12, second_line), 0);
    pass(20, key_event(SDLK_p));
    // "Paused": six glyphs of 6 pixels, rows second_line-12 .. second_line.
    EXPECT_GT(count_in_rows(red(), second_line - 12, second_line), 0);
    EXPECT_GT(count_in_rows(white(), second_line, second_line + 12), 0);
    EXPECT_GT(count_in_rows(black(), second_line - 12, second_line + 12), 0);
    // Centred: the red ink starts where a centred 36-pixel word starts.
    int first = -1;
    for (int x = 0; x < engine_ctx().screen->w && first < 0; ++x)
        for (int y = second_line - 12; y < second_line; ++y)
            if (read_pixel(engine_ctx().screen, x, y) == red()) {
                first = x;
                break;
            }
    EXPECT_EQ(first, (engine_ctx().screen->w - text_width("Paused")) / 2);
    pass(20, key_event(SDLK_p));
    EXPECT_EQ(count_in_rows(red(), second_line - 12, second_line), 0);
    EXPECT_EQ(count_in_rows(black(), second_line - 12, second_line + 12), 0);
}

// The last frame shows "Game over" and the score over the field while the
// game-over sound plays.
TEST_F(pause_test, game_over_words_are_drawn_over_the_last_frame) {
    block_font blocks(6, 12);
    const int second_line = 140 + 12;  // the words' first line is 12 high from 140
    game.score = 4321;
    pass();
    EXPECT_EQ(count_in_rows(red(), second_line - 12, second_line), 0);
    player.energy = 0;
    EXPECT_EQ(pass(), 1);
    EXPECT_GT(count_in_rows(red(), second_line - 12, second_line), 0);
    // "Score 4321": ten characters, the space as wide as "!".
    EXPECT_GT(count_in_rows(white(), second_line, second_line + 12), 0);
}

// The controls show for 5 s of game time, a pause not counting, or until a
// key or button; a motion of the mouse and the P of a pause leave them.
TEST_F(pause_test, the_controls_show_for_five_seconds_of_play) {
    block_font blocks(6, 12);
    const int y0 = engine_ctx().screen->h / 2, y1 = engine_ctx().screen->h;
    game.show_controls();
    pass();
    EXPECT_GT(count_in_rows(black(), y0, y1), 0);
    pass(20, mouse_event(SDL_MOUSEMOTION, 10, 10, 0, 0));
    EXPECT_GT(count_in_rows(black(), y0, y1), 0);
    pass(20, key_event(SDLK_p));
    pass(10000);
    pass(20, key_event(SDLK_p));
    for (int i = 0; i < 240; ++i)
        pass(20);  // 4.86 s of play in all
    EXPECT_GT(count_in_rows(black(), y0, y1), 0);
    for (int i = 0; i < 10; ++i)
        pass(20);
    EXPECT_EQ(count_in_rows(black(), y0, y1), 0);
}

struct hide_case {
    const char* name;
    SDL_Event event;
};
void PrintTo(const hide_case& c, std::ostream* os) {
    *os << c.name;
}
class controls_hide : public pause_test, public ::testing::WithParamInterface<hide_case> {};

TEST_P(controls_hide, at_the_first_press) {
    block_font blocks(6, 12);
    const int y0 = engine_ctx().screen->h / 2, y1 = engine_ctx().screen->h;
    game.show_controls();
    pass();
    ASSERT_GT(count_in_rows(black(), y0, y1), 0);
    pass(20, GetParam().event);
    EXPECT_EQ(count_in_rows(black(), y0, y1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    cases, controls_hide,
    ::testing::Values(hide_case{"key", key_event(SDLKey('w'))},
                      hide_case{"left_button", mouse_event(SDL_MOUSEBUTTONDOWN, 5, 5,
                                                           SDL_BUTTON_LEFT, SDL_PRESSED)},
                      hide_case{"right_button", mouse_event(SDL_MOUSEBUTTONDOWN, 5, 5,
                                                            SDL_BUTTON_RIGHT, SDL_PRESSED)}),
    case_name());

// A game started afresh shows no controls and is not paused.
TEST_F(pause_test, reset_hides_the_controls) {
    game.show_controls();
    game.pause_game();
    game.reset_game(nullptr);
    EXPECT_EQ(game.controls_left_ms, 0);
    EXPECT_EQ(game.paused, 0);
}

// A game that is not shown (the verifier's) draws nothing, paused or not,
// and waits for nothing at its end; a shown one draws every pass.
TEST_F(pause_test, an_unseen_game_draws_nothing_and_skips_the_game_over_pause) {
    const uint32_t marker = SDL_MapRGB(engine_ctx().screen->format, 1, 2, 3);
    for (int shown = 0; shown <= 1; ++shown) {
        game.drawing = shown;
        SDL_FillRect(engine_ctx().screen, nullptr, marker);
        chaser* c = add_chaser(100, 100);
        pass();
        pass(20, key_event(SDLK_p));
        pass();
        EXPECT_EQ(game.paused, 1);
        EXPECT_EQ(count_in_rows(marker, 0, engine_ctx().screen->h) ==
                      engine_ctx().screen->w * engine_ctx().screen->h,
                  shown == 0)
            << (shown ? "a shown game draws" : "an unseen game draws nothing");
        pass(20, key_event(SDLK_p));
        c->energy = -1;  // it dies in the next pass either way: the same state
        player.energy = 0.5f;
        game.enemy_count = 1000;
        const uint32_t before = fake.clock;
        add_chaser(player.x, player.y)->energy = 1000;  // bites the last health away
        EXPECT_EQ(pass(), 1) << "game over";
        EXPECT_EQ(fake.clock - before, shown ? 20u + 1500u : 20u)
            << "the game-over pause only when shown";
        game.reset_game(nullptr);
        game.enemy_count = 1000;
    }
}

}  // namespace
