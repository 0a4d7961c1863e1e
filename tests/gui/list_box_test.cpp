// The list box: its lines, the rows it draws and clips, selection by a click,
// and its own scroll bar, made at the first draw that needs it and removed.
#include <string.h>

#include <memory>
#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"
#include "test_files.h"

namespace {

const rgba_color back = {0.25f, 0.25f, 0.25f, 1};
using namespace paint;

class list_box_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        scratch = std::make_unique<in_scratch_dir>();  // no "arrow.bmp" unless a test makes one
        glyphs = std::make_unique<block_font>(4, 20);  // rows of 20, glyphs 4 x 19
        owner = add_menu(0, "[m]");
        owner->colors[menu::edit_back_color] = back;
        owner->colors[menu::line_color] = white;
        owner->colors[menu::edit_back_selected_color] = blue;
        owner->colors[menu::edit_font_color] = green;
        owner->colors[menu::edit_font_selected_color] = yellow;
        box = new list_box;
        box->kind = kind_list_box;
        box->exists = 1;
        box->menu_index = 0;
        box->x = bx;
        box->y = by;
        box->width = bw;
        box->height = bh;
        box->scroll_button_width = box->scroll_button_height = 16;
        box->visible_lines = bh / 20 - 1;  // 4, as the reader sets it
        copy_text_field(box->name, sizeof box->name, "lb");
        gui_ctx().gui.objects[1] = box;
    }
    void TearDown() override {
        gui_test::TearDown();
        glyphs.reset();
        scratch.reset();
    }

    // Line k holds k + 1 letters, so each row shows by its length which line it is.
    void add_lines(int count) {
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(box->add_line((std::string(k + 1, 'A') + "\n").c_str()), 0);
    }
    uint32_t at(int px, int py) { return read_pixel(engine_ctx().screen, px, py); }
    // The ink colour of the row whose glyphs start at pen row `top`, and the
    // letters it shows (0 when none).
    int letters_at(int top, uint32_t ink) {
        int n = 0;
        while (at(bx + 1 + n * 4, top) == ink && at(bx + 4 + n * 4, top + 18) == ink)
            ++n;
        return n;
    }

    static constexpr int bx = 100, by = 50, bw = 200, bh = 100;
    std::unique_ptr<in_scratch_dir> scratch;
    std::unique_ptr<block_font> glyphs;
    menu* owner = nullptr;
    list_box* box = nullptr;
};

// --- lines -------------------------------------------------------------------------

TEST_F(list_box_test, add_line_takes_100_lines_of_100_characters_and_clear_lines_empties) {
    const std::string long_text(150, 'x');
    std::string err = stderr_of([&] {
        EXPECT_EQ(box->add_line(long_text.c_str()), 0);
        for (int k = 1; k < 100; ++k)
            EXPECT_EQ(box->add_line("line\n"), 0);
        // The 101st is refused without a message, and changes nothing.
        EXPECT_EQ(box->add_line("one too many"), 1);
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(box->line_count, 100);
    EXPECT_EQ(std::string(box->lines[0]), long_text.substr(0, 100));
    EXPECT_STREQ(box->lines[99], "line\n");  // the line feed stays

    box->clear_lines();
    EXPECT_EQ(box->line_count, 0);
    for (char* line : box->lines)
        EXPECT_EQ(line, nullptr);
    EXPECT_EQ(box->add_line("again"), 0);
    EXPECT_STREQ(box->lines[0], "again");
    EXPECT_EQ(box->line_count, 1);
}

// --- the scroll bar ------------------------------------------------------------------

TEST_F(list_box_test, the_scroll_bar_is_made_at_the_first_draw_that_needs_it_and_removed) {
    add_lines(4);  // fits: 4 visible lines
    EXPECT_EQ(box->draw(), 0);
    EXPECT_EQ(box->list_scrollbar, nullptr);
    EXPECT_EQ(box->scrollbar_slot, -1);
    EXPECT_EQ(gui_ctx().gui.objects[2], nullptr);

    gui_ctx().gui.objects[2] = new probe_object(kind_label, -1);  // the lowest empty slot is 3
    add_lines(1);
    std::string err = stderr_of([&] { EXPECT_EQ(box->draw(), 0); });
    EXPECT_EQ(err, "");
    scrollbar* bar = box->list_scrollbar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->scrollbar_slot, 3);
    EXPECT_EQ(gui_ctx().gui.get_scrollbar(3), bar);
    char name[gui_name_size];
    snprintf(name, sizeof name, "LISTSCROLL%p", static_cast<void*>(box));
    EXPECT_STREQ(bar->name, name);
    EXPECT_EQ(gui_ctx().gui.find_scrollbar(name), bar);
    EXPECT_EQ(bar->menu_index, 0);
    EXPECT_EQ(bar->exists, 1);
    EXPECT_STREQ(bar->function_name, "");
    EXPECT_EQ(bar->bound_function, nullptr);
    // Inside the box's right edge: buttons at the top and bottom, track between.
    EXPECT_EQ(bar->dec_button_x, bx + bw - 16);
    EXPECT_EQ(bar->dec_button_y, by);
    EXPECT_EQ(bar->inc_button_x, bx + bw - 16);
    EXPECT_EQ(bar->inc_button_y, by + bh - 16);
    EXPECT_EQ(bar->x, bx + bw - 16);
    EXPECT_EQ(bar->y, by + 16);
    EXPECT_EQ(bar->width, 16);
    EXPECT_EQ(bar->height, bh - 32);
    EXPECT_EQ(bar->button_width, 16);
    EXPECT_EQ(bar->button_height, 16);
    EXPECT_EQ(bar->range_min, 0);
    EXPECT_EQ(bar->range_max, 4);
    EXPECT_EQ(bar->step, 1);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(bar->orientation, orientation_vertical);
    EXPECT_EQ(bar->arrow_image, nullptr);  // no "arrow.bmp": no glyphs, no crash

    // The range follows the lines; the bar stays while they do not fit.
    add_lines(2);
    box->draw();
    EXPECT_EQ(box->list_scrollbar, bar);
    EXPECT_EQ(bar->range_max, 6);

    // The loop serves it like any scroll bar of the menu: a press on its track.
    bar->bound_function = record_one;
    pass(mouse_event(SDL_MOUSEBUTTONDOWN, bx + bw - 8, by + 16 + 67, 1, 1));
    EXPECT_EQ(bar->state, state_click);
    EXPECT_EQ(bar->position, 6);
    EXPECT_EQ(box->state, state_normal);  // the strip is not part of the box
    ASSERT_EQ(bound_calls.size(), 1u);

    // Lines that fit again remove it and free its slot.
    box->visible_lines = 10;
    box->draw();
    EXPECT_EQ(box->list_scrollbar, nullptr);
    EXPECT_EQ(box->scrollbar_slot, -1);
    EXPECT_EQ(gui_ctx().gui.objects[3], nullptr);
    box->remove_scrollbar();  // none: nothing happens
    EXPECT_EQ(gui_ctx().gui.objects[2]->kind, kind_label);
}

TEST_F(list_box_test, the_scroll_bar_arrows_come_from_arrow_bmp_keyed_by_its_first_byte) {
    save_bmp8("arrow.bmp", 24, 24);  // index 7, top-left index 3
    add_lines(6);
    box->draw();
    ASSERT_NE(box->list_scrollbar, nullptr);
    SDL_Surface* arrows = box->list_scrollbar->arrow_image;
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->format->BitsPerPixel, 8);
    EXPECT_TRUE(arrows->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(arrows->format->colorkey, 3u);
}

TEST_F(list_box_test, without_a_free_slot_it_reports_on_every_pass_and_shows_line_0_on) {
    for (int i = 2; i < gui_slot_count; ++i)
        gui_ctx().gui.objects[i] = new probe_object(kind_label, -1);
    add_lines(6);
    box->selected_line = 0;
    for (int pass = 0; pass < 2; ++pass) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        std::string err = stderr_of([&] { EXPECT_EQ(box->draw(), 0); });
        EXPECT_EQ(err, "ERROR: I can't find free position listbox's [lb] scrollbar!!!\n");
        EXPECT_EQ(box->list_scrollbar, nullptr);
        EXPECT_EQ(box->scrollbar_slot, -1);
        // Lines 0 to 4 over the full width: no strip is kept for a bar.
        EXPECT_EQ(letters_at(by + 1, map_color(yellow)), 1);
        EXPECT_EQ(letters_at(by + 81, map_color(green)), 5);
        EXPECT_EQ(at(bx + bw - 1, by + 5), map_color(blue));
    }
    // Once a slot is free, the next draw takes it.
    delete gui_ctx().gui.objects[300];
    gui_ctx().gui.objects[300] = nullptr;
    std::string err = stderr_of([&] { box->draw(); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(box->scrollbar_slot, 300);
    EXPECT_EQ(gui_ctx().gui.get_scrollbar(300), box->list_scrollbar);
}

// --- rows ----------------------------------------------------------------------------

TEST_F(list_box_test, rows_shown_from_the_scroll_value_visible_lines_plus_one_at_most) {
    struct row {
        int lines, visible, first;  // first: the bar's value (-1: no bar expected)
        int shown[6];               // letters of each row from the top, 0 when empty
    };
    const row rows[] = {
        {3, 4, -1, {1, 2, 3, 0, 0, 0}},  // fewer lines than rows
        {5, 4, 0, {1, 2, 3, 4, 5, 0}},   // five lines bring the bar; five rows
        {7, 4, 2, {3, 4, 5, 6, 7, 0}},
        {7, 4, 6, {7, 0, 0, 0, 0, 0}},  // at range_max only the last line, on top
        {7, 1, 0, {1, 2, 0, 0, 0, 0}},  // visible_lines + 1 rows, though more would fit
    };
    for (const row& r : rows) {
        box->remove_scrollbar();
        box->clear_lines();
        add_lines(r.lines);
        box->visible_lines = r.visible;
        box->draw();  // makes the bar when needed
        if (r.first >= 0) {
            ASSERT_NE(box->list_scrollbar, nullptr) << r.lines;
            box->list_scrollbar->position = r.first;
        } else {
            EXPECT_EQ(box->list_scrollbar, nullptr) << r.lines;
        }
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        box->draw();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(letters_at(by + 1 + i * 20, map_color(green)), r.shown[i])
                << r.lines << " lines, first " << r.first << ", row " << i;
        }
    }
}

TEST_F(list_box_test, rows_are_clipped_to_the_box_left_of_the_bar) {
    owner->colors[menu::line_color].a = 0;  // no outline: the clip alone shows
    box->add_line(std::string(100, 'W').c_str());
    for (int with_bar = 0; with_bar < 2; ++with_bar) {
        box->visible_lines = with_bar ? 0 : 4;  // one line too many brings the bar
        box->draw();
        ASSERT_EQ(box->list_scrollbar != nullptr, with_bar == 1);
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        box->draw();
        const int right = bx + bw - (with_bar ? 16 : 0);  // first column outside the text
        EXPECT_EQ(at(right - 1, by + 5), map_color(green)) << with_bar;
        EXPECT_EQ(at(right, by + 5), with_bar ? map_color(back) : 0u) << with_bar;
    }
    // Rows below the box are cut at its bottom edge.
    box->remove_scrollbar();
    box->clear_lines();
    for (int k = 0; k < 5; ++k)
        box->add_line("WWW");
    box->height = 50;
    box->visible_lines = 10;  // more rows than the box holds
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    box->draw();
    EXPECT_EQ(at(bx + 2, by + 49), map_color(green));  // row 2 runs from by + 41
    EXPECT_EQ(at(bx + 2, by + 50), 0u);
    EXPECT_EQ(at(bx + 2, by + 70), 0u);
}

TEST_F(list_box_test, the_selected_row_has_its_bar_and_colours) {
    add_lines(7);
    box->draw();  // the bar: the rows end 16 pixels early
    ASSERT_NE(box->list_scrollbar, nullptr);
    box->list_scrollbar->position = 2;
    box->selected_line = 3;  // row 1
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    box->draw();
    // The bar spans (x + 1, y + 1 + 20) to the strip, one row less a pixel high.
    EXPECT_EQ(at(bx + 1 + 4 * 4, by + 21), map_color(blue));
    EXPECT_EQ(at(bx + bw - 16 - 1, by + 39), map_color(blue));
    EXPECT_EQ(at(bx + bw - 16, by + 30), map_color(back));
    EXPECT_EQ(at(bx + 100, by + 40), map_color(back));
    EXPECT_EQ(at(bx + 100, by + 20), map_color(back));
    EXPECT_EQ(letters_at(by + 21, map_color(yellow)), 4);
    EXPECT_EQ(letters_at(by + 1, map_color(green)), 3);
    EXPECT_EQ(letters_at(by + 41, map_color(green)), 5);
    // Box and outline: raised, in the menu's colours.
    EXPECT_EQ(at(bx + 150, by), map_color(white));
    EXPECT_EQ(at(bx + 150, by + bh), 0u);
}

TEST_F(list_box_test, an_empty_box_draws_its_background_and_outline_only) {
    SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
    EXPECT_EQ(box->draw(), 0);
    EXPECT_EQ(at(bx + 10, by + 10), map_color(back));
    EXPECT_EQ(at(bx, by + 10), map_color(white));
    EXPECT_EQ(at(bx + bw + 1, by + 10), 0x1234u);
    EXPECT_EQ(box->list_scrollbar, nullptr);
    box->visible_lines = -1;
    box->draw();
    EXPECT_EQ(box->list_scrollbar, nullptr);  // no lines: no bar, however few fit
}

// --- selection -----------------------------------------------------------------------

TEST_F(list_box_test, a_release_on_a_row_selects_it_and_a_left_one_reports) {
    struct row {
        const char* what;
        int lines, first;  // first -1: no bar
        int px, py, button, type;
        int state, selected;  // selected -1: unchanged
        bool reported;
    };
    const int strip = bx + bw - 16;
    const row rows[] = {
        {"top pixel row", 3, -1, bx + 5, by, 1, SDL_MOUSEBUTTONUP, 0, 0, true},
        {"last pixel of row 0", 3, -1, bx, by + 19, 1, SDL_MOUSEBUTTONUP, 0, 0, true},
        {"row 1", 3, -1, bx + bw, by + 20, 1, SDL_MOUSEBUTTONUP, 0, 1, true},
        {"below the last line", 3, -1, bx + 5, by + 90, 1, SDL_MOUSEBUTTONUP, 0, 2, true},
        {"bottom edge", 3, -1, bx + 5, by + bh, 1, SDL_MOUSEBUTTONUP, 0, 2, true},
        {"scrolled", 7, 2, bx + 5, by + 25, 1, SDL_MOUSEBUTTONUP, 0, 3, true},
        {"scrolled to the end", 7, 6, bx + 5, by + 60, 1, SDL_MOUSEBUTTONUP, 0, 6, true},
        {"right release", 3, -1, bx + 5, by + 45, 3, SDL_MOUSEBUTTONUP, 0, 2, false},
        {"middle release", 3, -1, bx + 5, by + 25, 2, SDL_MOUSEBUTTONUP, 0, 1, false},
        {"wheel", 3, -1, bx + 5, by + 25, 4, SDL_MOUSEBUTTONUP, 0, 1, false},
        {"left press", 3, -1, bx + 5, by + 25, 1, SDL_MOUSEBUTTONDOWN, 3, -1, false},
        {"left held", 3, -1, bx + 5, by + 25, 1, SDL_MOUSEMOTION, 3, -1, false},
        {"right press", 3, -1, bx + 5, by + 25, 3, SDL_MOUSEBUTTONDOWN, 1, -1, false},
        {"middle press", 3, -1, bx + 5, by + 25, 2, SDL_MOUSEBUTTONDOWN, 2, -1, false},
        {"no button", 3, -1, bx + 5, by + 25, 0, SDL_MOUSEBUTTONUP, 3, -1, false},
        {"strip edge", 7, 0, strip, by + 25, 1, SDL_MOUSEBUTTONUP, 0, 1, true},
        {"in the strip", 7, 0, strip + 1, by + 25, 1, SDL_MOUSEBUTTONUP, 4, -1, false},
        {"left of the box", 3, -1, bx - 1, by + 25, 1, SDL_MOUSEBUTTONUP, 4, -1, false},
        {"above the box", 3, -1, bx + 5, by - 1, 1, SDL_MOUSEBUTTONUP, 4, -1, false},
    };
    box->bound_function = record_one;
    for (const row& r : rows) {
        box->remove_scrollbar();
        box->clear_lines();
        add_lines(r.lines);
        box->draw();
        if (r.first >= 0) {
            ASSERT_NE(box->list_scrollbar, nullptr) << r.what;
            box->list_scrollbar->position = r.first;
        }
        box->selected_line = -7;
        box->state = 99;
        bound_calls.clear();
        EXPECT_EQ(box->handle_event(r.px, r.py, r.button, r.type), 0) << r.what;
        EXPECT_EQ(box->state, r.state) << r.what;
        EXPECT_EQ(box->selected_line, r.selected == -1 ? -7 : r.selected) << r.what;
        ASSERT_EQ(bound_calls.size(), r.reported ? 1u : 0u) << r.what;
        if (r.reported) {
            EXPECT_EQ(bound_calls[0].a, r.px) << r.what;
            EXPECT_EQ(bound_calls[0].b, r.py) << r.what;
            EXPECT_EQ(bound_calls[0].c, SDL_MOUSEBUTTONUP) << r.what;
            EXPECT_EQ(bound_calls[0].d, 0) << r.what;
        }
    }
}

TEST_F(list_box_test, a_hidden_or_missing_menu_or_a_removed_box_ignores_events_and_draws) {
    add_lines(2);
    box->state = 42;
    owner->visible = 0;
    EXPECT_EQ(box->handle_event(bx + 5, by + 5, 1, SDL_MOUSEBUTTONUP), -1);
    owner->visible = 1;
    box->exists = 0;
    EXPECT_EQ(box->handle_event(bx + 5, by + 5, 1, SDL_MOUSEBUTTONUP), -1);
    EXPECT_EQ(box->draw(), 1);
    box->exists = 1;
    box->menu_index = 9;
    EXPECT_EQ(box->draw(), 1);  // empty slot: no lookup, no message
    std::string err =
        stderr_of([&] { EXPECT_EQ(box->handle_event(bx + 5, by + 5, 1, SDL_MOUSEBUTTONUP), -1); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [9]\n");
    EXPECT_EQ(box->state, 42);
    EXPECT_EQ(box->selected_line, -1);
}

}  // namespace
