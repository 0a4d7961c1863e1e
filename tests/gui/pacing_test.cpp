// The main loop's pace on the fake clock (passes due at whole milliseconds,
// no sleep after a late pass, no burst after a stall), the VEXALON_FPS
// setting, and the merging of queued mouse motions.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui/pass_pacer.h"
#include "gui_fixture.h"

namespace {

// What the loop function of the test's menu saw in each pass.
struct pass_record {
    uint32_t start = 0;  // the clock when the pass began
    uint32_t end = 0;    // the clock when its loop function returned
    SDL_Event event;     // current_event as the pass took it
};
std::vector<pass_record> seen;
int pass_limit = 0;  // the loop function ends the loop after this many passes
// Passes (counted from 0) that take longer: how many ms they add to the clock.
std::vector<std::pair<int, uint32_t>> slow_passes;
fake_platform* clock_of = nullptr;

int note_pass(int32_t, int32_t, int32_t, intptr_t) {
    pass_record r;
    r.start = clock_of->clock;
    r.event = engine_ctx().current_event;
    const int index = static_cast<int>(seen.size());
    for (const auto& slow : slow_passes) {
        if (slow.first == index)
            clock_of->clock += slow.second;
    }
    r.end = clock_of->clock;
    seen.push_back(r);
    if (pass_limit > 0 && static_cast<int>(seen.size()) >= pass_limit)
        gui_ctx().gui.quit = 1;
    return 0;
}

class pacing_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        seen.clear();
        slow_passes.clear();
        pass_limit = 0;
        clock_of = &fake;
        add_menu(0, "m")->bound_function = note_pass;
    }
    void TearDown() override {
        gui_ctx().gui.pacer.set_rate(default_pass_rate);
        clock_of = nullptr;
        gui_test::TearDown();
    }
};

// --- the pace ----------------------------------------------------------------

TEST_F(pacing_test, a_second_of_passes_takes_exactly_a_second_of_the_clock) {
    for (int rate : {30, 45, 60, 90}) {
        gui_ctx().gui.pacer.set_rate(rate);
        seen.clear();
        fake.clock = 5000;
        // Two seconds' passes and the first of the third second.
        pass_limit = 2 * rate + 1;
        gui_ctx().gui.run_event_loop();
        ASSERT_EQ(static_cast<int>(seen.size()), 2 * rate + 1) << rate;
        for (int k = 0; k <= 2 * rate; ++k) {
            const uint32_t due =
                5000 + static_cast<uint32_t>(k / rate * 1000 + k % rate * 1000 / rate);
            ASSERT_EQ(seen[k].start, due) << "pass " << k << " at " << rate;
        }
        EXPECT_EQ(seen[rate].start, 6000u) << rate;
        EXPECT_EQ(seen[2 * rate].start, 7000u) << rate;
        EXPECT_EQ(fake.clock, 7000u) << rate << ": no sleep after the last pass";
    }
    EXPECT_EQ(gui_ctx().gui.pacer.rate(), 90);
}

TEST_F(pacing_test, a_late_pass_is_followed_by_no_sleep_and_a_stall_by_no_burst) {
    fake.clock = 1000;
    slow_passes = {{3, 20}, {6, 100}};  // a little over the 16 ms, then a stall
    pass_limit = 10;
    gui_ctx().gui.run_event_loop();
    ASSERT_EQ(seen.size(), 10u);
    for (int k = 0; k + 1 < 10; ++k) {
        const bool slept = seen[k + 1].start > seen[k].end;
        EXPECT_EQ(slept, k != 3 && k != 6) << "after pass " << k;
    }
    // The late pass keeps the schedule: pass 5 is due at 1000 + 5000 / 60.
    EXPECT_EQ(seen[4].start, 1070u);
    EXPECT_EQ(seen[5].start, 1083u);
    // After the stall the count starts afresh at its end: one pass right
    // away, then one every 16 or 17 ms, not the missed ones in a row.
    EXPECT_EQ(seen[7].start, 1200u);
    EXPECT_EQ(seen[8].start, 1216u);
    EXPECT_EQ(seen[9].start, 1233u);
}

TEST_F(pacing_test, the_schedule_holds_across_the_wrap_of_the_tick_counter) {
    fake.clock = UINT32_MAX - 40;
    pass_limit = 61;
    gui_ctx().gui.run_event_loop();
    ASSERT_EQ(seen.size(), 61u);
    for (int k = 0; k + 1 < 61; ++k) {
        const uint32_t step = seen[k + 1].start - seen[k].start;
        ASSERT_TRUE(step == 16 || step == 17) << "pass " << k << ": " << step;
    }
    EXPECT_EQ(seen[60].start, UINT32_MAX - 40 + 1000);
}

// The clock at the start of each of `passes` passes of `pacer`, whose run
// has started; before pass `change_at` the rate 30 is asked for.
std::vector<uint32_t> pass_starts(fake_platform& fake, pass_pacer& pacer, int passes,
                                  int change_at = -1) {
    std::vector<uint32_t> starts;
    for (int pass = 0; pass < passes; ++pass) {
        if (pass == change_at)
            pacer.set_rate(30);
        starts.push_back(fake.clock);
        pacer.wait_for_next_pass();
    }
    return starts;
}

TEST(pass_pacer, a_rate_asked_for_during_a_run_waits_for_the_next_start) {
    fake_platform fake;
    pass_pacer pacer;
    fake.clock = 1000;
    pacer.start();
    // Asked in the last pass of the first second: the run keeps 60 a second.
    const std::vector<uint32_t> first = pass_starts(fake, pacer, 3 * 60, 59);
    for (size_t k = 0; k + 1 < first.size(); ++k) {
        const uint32_t step = first[k + 1] - first[k];
        ASSERT_TRUE(step == 16 || step == 17) << "pass " << k << ": " << step;
    }
    EXPECT_EQ(first[60], 2000u);
    EXPECT_EQ(first[120], 3000u);
    EXPECT_EQ(pacer.rate(), 30) << "the rate the next start takes";

    // The next run goes at 30 a second.
    pacer.start();
    const uint32_t origin = fake.clock;
    const std::vector<uint32_t> second = pass_starts(fake, pacer, 61);
    for (size_t k = 0; k + 1 < second.size(); ++k) {
        const uint32_t step = second[k + 1] - second[k];
        ASSERT_TRUE(step == 33 || step == 34) << "pass " << k << ": " << step;
    }
    EXPECT_EQ(second[30], origin + 1000);
    EXPECT_EQ(second[60], origin + 2000);
}

TEST(pass_pacer, a_long_run_keeps_its_count_small_and_its_schedule_exact) {
    // 90 a second for seven hours, with 30 asked for after the start: 2.27
    // million passes, more than a count of passes since the start could
    // take (times 1000) without overflowing, so the count has to start
    // afresh every second.
    fake_platform fake;
    pass_pacer pacer;
    pacer.set_rate(90);
    fake.clock = 0;
    pacer.start();
    pacer.set_rate(30);
    const int seconds = 7 * 3600;
    uint32_t last = fake.clock;
    for (int pass = 0; pass < seconds * 90; ++pass) {
        pacer.wait_for_next_pass();
        const uint32_t step = fake.clock - last;
        ASSERT_TRUE(step == 11 || step == 12) << "pass " << pass << ": " << step;
        last = fake.clock;
    }
    EXPECT_EQ(fake.clock, static_cast<uint32_t>(seconds) * 1000u);
}

// --- the setting ---------------------------------------------------------------

struct setting_case {
    const char* value;  // null: not set
    int rate;
    bool refused;
};

TEST(pass_rate_setting, whole_numbers_from_30_to_90_and_nothing_else) {
    const setting_case cases[] = {
        {nullptr, 60, false}, {"30", 30, false},  {"90", 90, false},
        {"45", 45, false},    {"29", 60, true},   {"91", 60, true},
        {"60x", 60, true},    {"", 60, true},     {"junk", 60, true},
        {" 60", 60, true},    {"+60", 60, true},  {"-60", 60, true},
        {"6 0", 60, true},    {"60.0", 60, true}, {"99999999999999999999", 60, true},
    };
    for (const setting_case& c : cases) {
        int rate = 0;
        const std::string err = stderr_of([&] { rate = pass_rate_from_setting(c.value); });
        const std::string shown = c.value ? c.value : "(not set)";
        EXPECT_EQ(rate, c.rate) << shown;
        if (c.refused) {
            EXPECT_EQ(err, std::string("WARNING: VEXALON_FPS=[") + c.value +
                               "] is not a whole number from 30 to 90; running at 60 passes a "
                               "second\n")
                << shown;
        } else {
            EXPECT_EQ(err, "") << shown;
        }
    }
}

TEST(pass_rate_setting, the_pacer_takes_only_allowed_rates) {
    pass_pacer pacer;
    EXPECT_EQ(pacer.rate(), 60);
    const int rates[][2] = {{30, 30}, {90, 90}, {29, 60}, {91, 60}, {0, 60}, {-45, 60}, {75, 75}};
    for (const auto& r : rates) {
        pacer.set_rate(r[0]);
        EXPECT_EQ(pacer.rate(), r[1]) << r[0];
    }
}

// --- merged motions ------------------------------------------------------------

// A run of `count` motions ending at (x, y), each moved 1 pixel right.
void push_motions(fake_platform& fake, int count, int x, int y) {
    for (int i = count - 1; i >= 0; --i) {
        SDL_Event e = mouse_event(SDL_MOUSEMOTION, x - i, y, 0, 0);
        e.motion.xrel = 1;
        fake.push(e);
    }
}

int clicked_in_pass = 0;
int note_click(int32_t, int32_t, int32_t, intptr_t) {
    clicked_in_pass = static_cast<int>(seen.size());
    return 0;
}

TEST_F(pacing_test, a_click_behind_500_motions_waits_one_pass) {
    button* target = add_button(1, 0, 300, 200, 40, 20);
    target->bound_function = note_click;
    clicked_in_pass = 0;
    push_motions(fake, 500, 310, 205);
    fake.push_mouse_down(310, 205, SDL_BUTTON_LEFT);
    fake.push_mouse_up(310, 205, SDL_BUTTON_LEFT);
    fake.push_quit();

    gui_ctx().gui.run_event_loop();

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].event.type, SDL_MOUSEMOTION);
    EXPECT_EQ(seen[0].event.motion.x, 310) << "the latest position";
    EXPECT_EQ(seen[0].event.motion.xrel, 500) << "the moves added up";
    EXPECT_EQ(seen[1].event.type, SDL_MOUSEBUTTONDOWN) << "the press in the second pass";
    EXPECT_EQ(seen[2].event.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(clicked_in_pass, 3) << "the button fires on the release, the pass after the press";
    EXPECT_EQ(seen[3].event.type, SDL_QUIT);
}

TEST_F(pacing_test, keys_and_buttons_keep_their_place_among_motions) {
    push_motions(fake, 50, 100, 100);
    fake.push_key_down(SDLK_a, 'a');
    fake.push_key_down(SDLK_b, 'b');  // two keys in a row: two passes
    push_motions(fake, 3, 200, 100);
    fake.push_mouse_down(200, 100, SDL_BUTTON_RIGHT);
    fake.push_mouse_motion(201, 100, SDL_BUTTON_RMASK);  // a lone motion stays one
    fake.push_key_up(SDLK_a);
    push_motions(fake, 200, 400, 300);  // more than SDL's queue holds
    fake.push_quit();

    gui_ctx().gui.run_event_loop();

    struct expected_pass {
        uint8_t type;
        int x;    // motions and buttons
        int sym;  // keys
    };
    const expected_pass expected[] = {
        {SDL_MOUSEMOTION, 100, 0}, {SDL_KEYDOWN, 0, SDLK_a},      {SDL_KEYDOWN, 0, SDLK_b},
        {SDL_MOUSEMOTION, 200, 0}, {SDL_MOUSEBUTTONDOWN, 200, 0}, {SDL_MOUSEMOTION, 201, 0},
        {SDL_KEYUP, 0, SDLK_a},    {SDL_MOUSEMOTION, 400, 0},     {SDL_QUIT, 0, 0},
    };
    const size_t count = sizeof expected / sizeof expected[0];
    ASSERT_EQ(seen.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const SDL_Event& e = seen[i].event;
        EXPECT_EQ(e.type, expected[i].type) << "pass " << i;
        if (e.type == SDL_MOUSEMOTION) {
            EXPECT_EQ(e.motion.x, expected[i].x) << "pass " << i;
        } else if (e.type == SDL_MOUSEBUTTONDOWN) {
            EXPECT_EQ(e.button.x, expected[i].x) << "pass " << i;
        } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            EXPECT_EQ(e.key.keysym.sym, expected[i].sym) << "pass " << i;
        }
    }
}

TEST_F(pacing_test, a_close_request_or_a_signal_among_motions_ends_the_loop_in_the_next_pass) {
    for (bool signal : {false, true}) {
        seen.clear();
        fake.queue.clear();
        fake.quit_signal = 0;
        push_motions(fake, 300, 320, 240);
        if (signal)
            fake.push_quit_signal();
        else
            fake.push_quit();
        push_motions(fake, 300, 100, 100);

        gui_ctx().gui.run_event_loop();

        const char* what = signal ? "signal" : "close request";
        ASSERT_EQ(seen.size(), 2u) << what;
        EXPECT_EQ(seen[0].event.type, SDL_MOUSEMOTION) << what;
        EXPECT_EQ(seen[0].event.motion.x, 320) << what << ": only the motions before it";
        EXPECT_EQ(seen[1].event.type, SDL_QUIT) << what;
        EXPECT_EQ(fake.queue.size(), 300u) << what << ": the motions after it stay";
    }
    fake.quit_signal = 0;
}

}  // namespace
