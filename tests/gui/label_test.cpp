// The label: text at its pen position in its own colour, and no input.
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

using label_test = gui_test;

TEST_F(label_test, draws_its_caption_at_its_pen_position_in_its_colour_whatever_the_alpha) {
    block_font glyphs(3, 6);
    add_menu(0, "m");
    label* l = add_label(1, 0, 300, 40, "Hi");  // 6 wide, 5 rows
    for (float alpha : {1.0f, 0.0f, 0.5f}) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        l->color = {0, 1, 0, alpha};
        EXPECT_EQ(l->draw(), 0);
        const uint32_t ink = map_color(l->color);
        ASSERT_NE(ink, 0u);
        // Neither centred nor clipped: exactly from (x, y) on.
        EXPECT_EQ(read_pixel(engine_ctx().screen, 300, 40), ink) << alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 305, 44), ink) << alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 299, 40), 0u) << alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 306, 40), 0u) << alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 300, 39), 0u) << alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 300, 45), 0u) << alpha;
    }
    l->exists = 0;
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    EXPECT_EQ(l->draw(), 1);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 300, 40), 0u);
}

TEST_F(label_test, a_label_at_the_ends_of_the_int_range_draws_nothing_and_does_not_overflow) {
    // The pen adds each glyph's advance; from a position near the int limits
    // that would overflow (seen in the sanitizer build). Off-screen text shows
    // nothing either way; a label just left of the screen keeps its visible part.
    block_font glyphs(3, 6);
    add_menu(0, "m");
    const int32_t far_values[] = {INT32_MAX,     INT32_MAX - 1, INT32_MIN,
                                  INT32_MIN + 1, (1 << 30) + 1, -(1 << 30) - 1};
    for (int32_t far : far_values) {
        for (int axis = 0; axis < 2; ++axis) {
            SDL_FillRect(engine_ctx().screen, nullptr, 0);
            label* l = add_label(1, 0, axis == 0 ? far : 10, axis == 1 ? far : 10,
                                 "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
            l->color = {1, 1, 1, 1};
            EXPECT_EQ(l->draw(), 0) << far;
            for (int py = 0; py < engine_ctx().screen->h; py += 7) {
                for (int px = 0; px < engine_ctx().screen->w; px += 7)
                    ASSERT_EQ(read_pixel(engine_ctx().screen, px, py), 0u)
                        << far << " axis " << axis;
            }
            delete l;
            gui_ctx().gui.objects[1] = nullptr;
        }
    }
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    label* edge = add_label(1, 0, -2, 40, "Hi");  // "H" covers -2..0, "i" 1..3
    edge->color = {1, 1, 1, 1};
    edge->draw();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 0, 40), map_color(edge->color));
    EXPECT_EQ(read_pixel(engine_ctx().screen, 3, 44), map_color(edge->color));
    EXPECT_EQ(read_pixel(engine_ctx().screen, 4, 40), 0u);
}

TEST_F(label_test, a_click_on_a_label_changes_nothing) {
    add_menu(0, "m");
    label* l = add_label(1, 0, 10, 10, "x");
    l->bound_function = record_one;  // even a bound function is never called
    l->state = 42;
    engine_ctx().current_event = mouse_event(SDL_MOUSEBUTTONUP, 11, 11, 1, 0);
    gui_ctx().gui.process_frame();
    EXPECT_EQ(l->handle_event(11, 11, 1, SDL_MOUSEBUTTONUP), 0);
    EXPECT_EQ(l->state, 42);
    EXPECT_TRUE(bound_calls.empty());
}

TEST_F(label_test, the_loop_draws_a_label_only_while_its_menu_is_shown) {
    block_font glyphs(3, 6);
    menu* m = add_menu(0, "m", false);
    label* l = add_label(1, 0, 50, 50, "x");
    l->color = {1, 0, 0, 1};
    engine_ctx().current_event.type = SDL_NOEVENT;
    gui_ctx().gui.process_frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 50, 50), 0u);
    show(m);
    gui_ctx().gui.process_frame();
    EXPECT_EQ(read_pixel(engine_ctx().screen, 50, 50), map_color(l->color));
}

}  // namespace
