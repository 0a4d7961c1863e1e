// Holding an arrow button of a scroll bar down: one step at the press, then
// repeats by the fake clock after a delay at a steady rate, the same at any
// pass rate; a release, a move off the arrow or a button the seam no longer
// reports stops it. Also the list box's own bar.
#include <stdint.h>

#include <memory>
#include <string>

#include "gui/gui_context.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"
#include "test_files.h"

namespace {

class scrollbar_repeat_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        add_menu(0, "[m]");
        // Arrows above (y 30) and below (y 150), range 0..100.
        bar = add_vertical_scrollbar(1, 0, 100);
        bar->bound_function = record_one;
        bound_calls.clear();
    }

    // A left press at (x, y) at tick `start`, with the seam reporting the
    // button down from then on.
    void press(int x, int y, uint32_t start) {
        fake.clock = start;
        fake.mouse_buttons = SDL_BUTTON_LMASK;
        pass(mouse_event(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT, SDL_PRESSED));
    }

    // Passes without an event at `rate` passes a second from `from` ms after
    // `start` up to (not including) `until` ms after it.
    void passes(uint32_t start, int rate, uint32_t from, uint32_t until) {
        for (uint32_t k = 1;; ++k) {
            const uint32_t at = from + k * 1000 / rate;
            if (at >= until)
                break;
            fake.clock = start + at;
            empty_pass();
        }
    }

    // The left button released at (x, y) at `start` + `at`.
    void release(int x, int y, uint32_t start, uint32_t at) {
        fake.clock = start + at;
        fake.mouse_buttons = 0;
        pass(mouse_event(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT, SDL_RELEASED));
    }

    scrollbar* bar = nullptr;
};

TEST_F(scrollbar_repeat_test, the_same_steps_for_the_same_held_time_at_any_pass_rate) {
    // One step at the press; repeats fall due 400 ms after it and every 50 ms
    // after that, and a pass takes those due by its time: held 1000 ms, the
    // last pass before the release sees 400..950 due (12 repeats), held
    // 2000 ms 400..1950 (32). Also across the wrap of the tick count.
    struct row {
        uint32_t held;
        int32_t steps;
    };
    const row rows[] = {{120, 1}, {399, 1}, {1000, 13}, {2000, 33}};
    for (uint32_t start : {5000u, UINT32_MAX - 700u}) {
        for (int rate : {30, 45, 60, 90}) {
            for (const row& r : rows) {
                for (bool increment : {true, false}) {
                    const int y = increment ? 160 : 40;
                    bar->position = increment ? 0 : 100;
                    bar->held_arrow = hold_none;
                    bound_calls.clear();
                    press(110, y, start);
                    EXPECT_EQ(bar->state, increment ? state_inc_pressed : state_dec_pressed);
                    passes(start, rate, 0, r.held);
                    release(110, y, start, r.held);
                    // Released: the passes of the next second change nothing.
                    passes(start, rate, r.held, r.held + 1000);
                    const int32_t moved = increment ? bar->position : 100 - bar->position;
                    const std::string what = "start " + std::to_string(start) + " rate " +
                                             std::to_string(rate) + " held " +
                                             std::to_string(r.held) + (increment ? " up" : " down");
                    EXPECT_EQ(moved, r.steps) << what;
                    // One report per pass that moved the value; at these
                    // rates no pass has two repeats due.
                    ASSERT_EQ(bound_calls.size(), static_cast<size_t>(r.steps)) << what;
                    EXPECT_EQ(bound_calls.back().c, bar->position) << what;
                    EXPECT_EQ(bar->held_arrow, hold_none) << what;
                }
            }
        }
    }
}

TEST_F(scrollbar_repeat_test, moving_off_the_arrow_stops_it_and_coming_back_does_not_resume) {
    const uint32_t start = 1000;
    press(110, 160, start);
    passes(start, 60, 0, 600);  // 1 + 400, 450, 500, 550
    EXPECT_EQ(bar->position, 5);
    // Off the bar with the button still held: stopped.
    fake.clock = start + 600;
    pass(mouse_event(SDL_MOUSEMOTION, 300, 300, SDL_BUTTON_LMASK, 0));
    EXPECT_EQ(bar->state, state_normal);
    passes(start, 60, 600, 1200);
    EXPECT_EQ(bar->position, 5);
    // Back on the arrow, still held: no new press, no steps, no pressed look.
    fake.clock = start + 1200;
    pass(mouse_event(SDL_MOUSEMOTION, 110, 160, SDL_BUTTON_LMASK, 0));
    passes(start, 60, 1200, 2200);
    EXPECT_EQ(bar->position, 5);
    EXPECT_EQ(bar->state, state_normal);
    // Small moves on the arrow itself keep a hold going.
    press(110, 160, start + 3000);
    passes(start + 3000, 60, 0, 500);
    fake.clock = start + 3500;
    pass(mouse_event(SDL_MOUSEMOTION, 112, 165, SDL_BUTTON_LMASK, 0));
    passes(start + 3000, 60, 500, 1000);
    EXPECT_EQ(bar->position, 5 + 13);
    EXPECT_EQ(bar->state, state_inc_pressed);
}

TEST_F(scrollbar_repeat_test, a_release_the_bar_never_saw_stops_it_at_the_next_pass) {
    const uint32_t start = 1000;
    press(110, 40, start);
    bar->position = 50;
    // A key press meanwhile changes nothing while the seam reports the button down.
    passes(start, 60, 0, 300);
    fake.clock = start + 300;
    pass(key_event(SDLK_a, 'a'));
    passes(start, 60, 300, 500);  // 400, 450 due
    EXPECT_EQ(bar->position, 48);
    // The button came up unseen (the release went to a hidden menu, say): the
    // seam says so, and the passes that repeat the press stop stepping.
    fake.mouse_buttons = 0;
    passes(start, 60, 500, 2000);
    EXPECT_EQ(bar->position, 48);
    EXPECT_EQ(bar->held_arrow, hold_none);
    EXPECT_EQ(bar->state, state_dec_hovered);
    // A bar whose menu is hidden lets go as well.
    press(110, 40, start + 3000);
    EXPECT_EQ(bar->position, 47);
    gui_ctx().gui.objects[0]->visible = 0;
    EXPECT_EQ(bar->handle_event(110, 40, SDL_BUTTON_LEFT, SDL_NOEVENT), -1);
    gui_ctx().gui.objects[0]->visible = 1;
    passes(start + 3000, 60, 0, 1000);
    EXPECT_EQ(bar->position, 47);
}

TEST_F(scrollbar_repeat_test, a_stalled_pass_counts_as_100_ms_and_brings_no_burst) {
    const uint32_t start = 1000;
    press(110, 160, start);
    passes(start, 100, 0, 600);  // every 10 ms up to 590: 1 + 400, 450, 500, 550
    EXPECT_EQ(bar->position, 5);
    // The next pass comes 3 s late: it counts as 100 ms, so 600 and 650 fall due.
    bound_calls.clear();
    fake.clock = start + 3590;
    empty_pass();
    EXPECT_EQ(bar->position, 7);
    ASSERT_EQ(bound_calls.size(), 1u);  // one report for both steps
    EXPECT_EQ(bound_calls[0].c, 7);
    // And the steady rate goes on from there.
    passes(start, 100, 3590, 3700);  // 3600, 3650 due
    EXPECT_EQ(bar->position, 9);
}

TEST_F(scrollbar_repeat_test, the_list_box_bar_steps_once_a_click_and_repeats_while_held) {
    in_scratch_dir scratch;
    block_font glyphs(4, 20);
    list_box* box = new list_box;
    box->kind = kind_list_box;
    box->exists = 1;
    box->menu_index = 0;
    box->x = 300;
    box->y = 50;
    box->width = 200;
    box->height = 100;
    box->scroll_button_width = box->scroll_button_height = 16;
    box->visible_lines = 4;
    copy_text_field(box->name, sizeof box->name, "lb");
    for (int k = 0; k < 40; ++k)
        ASSERT_EQ(box->add_line("line\n"), 0);
    gui_ctx().gui.objects[2] = box;
    empty_pass();  // the first draw makes the bar
    scrollbar* own = box->list_scrollbar;
    ASSERT_NE(own, nullptr);
    // Its increment arrow: (484, 134) 16 x 16.
    const int ax = 490, ay = 140;
    fake.mouse_buttons = SDL_BUTTON_LMASK;
    pass(mouse_event(SDL_MOUSEBUTTONDOWN, ax, ay, SDL_BUTTON_LEFT, SDL_PRESSED));
    pass(mouse_event(SDL_MOUSEBUTTONUP, ax, ay, SDL_BUTTON_LEFT, SDL_RELEASED));
    for (int k = 0; k < 20; ++k)
        empty_pass();
    EXPECT_EQ(own->position, 1);
    for (int rate : {30, 90}) {
        own->position = 0;
        const uint32_t start = 10000 * static_cast<uint32_t>(rate);
        press(ax, ay, start);
        passes(start, rate, 0, 1000);
        release(ax, ay, start, 1000);
        passes(start, rate, 1000, 2000);
        EXPECT_EQ(own->position, 13) << rate;
    }
}

}  // namespace
