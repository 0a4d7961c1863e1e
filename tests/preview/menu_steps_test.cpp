// Which menu the preview shows, Tab stepping through the menus in slot order,
// and the loop function that stands in for the menus' own.
#include <gtest/gtest.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"
#include "preview/call_report.h"
#include "preview/menu_steps.h"
#include "preview_support.h"

namespace {

class menu_steps_test : public gui_test {
protected:
    int visible_menus() {
        int count = 0;
        for (gui_object* o : gui_ctx().gui.objects) {
            if (o && o->kind == kind_menu && o->visible)
                ++count;
        }
        return count;
    }
};

TEST_F(menu_steps_test, a_menu_is_found_by_its_name_with_or_without_brackets) {
    add_button(0, -1, 0, 0, 1, 1, "[main]");  // a widget of a menu's name comes first
    add_button(1, -1, 0, 0, 1, 1, "lonely");
    add_menu(2, "[main]", false);
    add_menu(5, "other", false);
    add_menu(7, "[main]", false);
    add_menu(8, "[[odd]]", false);
    const struct {
        const char* name;
        int slot;
    } cases[] = {
        {"[main]", 2}, {"main", 2},    {"other", 5}, {"[other]", -1}, {"lonely", -1},
        {"[odd]", 8},  {"[[odd]]", 8}, {"odd", -1},  {"", -1},        {"Main", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu_slot_named(c.name), c.slot) << c.name;
    EXPECT_EQ(menu_slot_named(nullptr), -1);
}

TEST_F(menu_steps_test, the_next_menu_follows_in_slot_order_and_wraps_round) {
    EXPECT_EQ(first_menu_slot(), -1) << "empty table";
    EXPECT_EQ(next_menu_slot(3), -1);

    add_menu(499, "last", false);
    EXPECT_EQ(first_menu_slot(), 499);
    EXPECT_EQ(next_menu_slot(499), 499) << "a single menu follows itself";

    add_button(1, 2, 0, 0, 1, 1);
    add_menu(2, "a", false);
    add_menu(5, "b", false);
    menu* gone = add_menu(6, "gone", false);
    gone->exists = 0;
    const struct {
        int from, next;
    } cases[] = {{-1, 2}, {0, 2}, {2, 5}, {3, 5}, {5, 499}, {6, 499}, {499, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(next_menu_slot(c.from), c.next) << "after " << c.from;
    EXPECT_EQ(first_menu_slot(), 2);
}

TEST_F(menu_steps_test, showing_a_menu_hides_all_others) {
    add_menu(0, "a", true);
    menu* b = add_menu(3, "b", true);
    add_button(4, 3, 0, 0, 1, 1);
    show_menu_slot(3);
    EXPECT_EQ(visible_menus(), 1);
    EXPECT_EQ(b->visible, 1);
    show_menu_slot(4);  // a button: nothing is shown
    EXPECT_EQ(visible_menus(), 0);
    show_menu_slot(-1);
    show_menu_slot(gui_slot_count);
    EXPECT_EQ(visible_menus(), 0);
}

// Three menus, the middle one without a loop function. Tab steps through all
// of them and back to the first; each menu's loop function is reported once
// for each time it is shown, however many passes it stays.
TEST_F(menu_steps_test, tab_steps_round_the_menus_and_each_showing_reports_its_loop_once) {
    caught_reports reports;
    menu* a = add_menu(0, "[a]", false);
    copy_text_field(a->function_name, sizeof a->function_name, "loop_a");
    add_menu(1, "[b]", false);
    menu* c = add_menu(2, "[c]", false);
    copy_text_field(c->function_name, sizeof c->function_name, "loop_c");
    bind_reporters();
    take_over_menu_loops("test.gui");
    show_menu_slot(first_menu_slot());

    const auto idle_passes = [&] {
        for (int i = 0; i < 3; ++i)
            fake.push_mouse_motion(10 + i, 10, 0);
    };
    idle_passes();
    for (int step = 0; step < 3; ++step) {
        fake.push_key_down(SDLK_TAB, '\t');
        fake.push_key_up(SDLK_TAB);
        idle_passes();
    }
    fake.push_key_down(SDLK_a, 'a');  // other keys do not step
    fake.push_quit();
    gui_ctx().gui.run_event_loop();

    EXPECT_EQ(reports.text(), "loop_a(0, 0, 0, 0)\nloop_c(0, 0, 0, 0)\nloop_a(0, 0, 0, 0)\n");
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(visible_menus(), 1);
}

TEST_F(menu_steps_test, every_pass_clears_the_screen_behind_the_widgets) {
    add_menu(0, "[plain]", false);  // no loop function of its own
    take_over_menu_loops("test.gui");
    show_menu_slot(0);
    SDL_FillRect(engine_ctx().screen, nullptr,
                 SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255));
    fake.push_quit();
    gui_ctx().gui.run_event_loop();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 0, 0), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 639, 479), 0u);
}

}  // namespace
