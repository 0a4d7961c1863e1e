// Colours, rectangles and the menu operations.
#include <math.h>

#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui_fixture.h"

namespace {

using object_test = gui_test;

TEST_F(object_test, map_color_truncates_each_component_and_keeps_its_low_byte) {
    struct row {
        float r, g, b;
        Uint8 er, eg, eb;
    };
    const row rows[] = {
        {1, 1, 1, 255, 255, 255},
        {0.5f, 0.25f, 0, 127, 63, 0},  // 127.5 and 63.75 truncated
        {1.2f, 0, 0, 50, 0, 0},        // 306 keeps its low byte
        {-0.5f, 0, 0, 129, 0, 0},      // -127 as a byte
        {2.0f, 0, 0, 254, 0, 0},       // 510
        // Beyond the int range, or not a number: reduced the same way, no overflow.
        {1e30f, INFINITY, NAN, static_cast<Uint8>(fmod(trunc(1e30 * 255.0), 256.0)), 0, 0},
    };
    for (const row& r : rows) {
        rgba_color c = {r.r, r.g, r.b, 0.3f};
        EXPECT_EQ(map_color(c), SDL_MapRGB(engine_ctx().screen->format, r.er, r.eg, r.eb))
            << r.r << " " << r.g << " " << r.b;
    }
}

TEST_F(object_test, draw_rect_fills_exactly_w_by_h_and_alpha_0_draws_nothing) {
    struct row {
        float alpha;
        bool drawn;
    };
    const row rows[] = {{1.0f, true}, {0.5f, true}, {0.01f, true}, {0.0f, false}};
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        rgba_color c = {0, 0, 1, r.alpha};
        draw_rect(10, 10, 20, 5, c, 0);
        const uint32_t ink = r.drawn ? map_color(c) : 0u;  // a fill is always opaque
        EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 10), ink) << r.alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 29, 14), ink) << r.alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 30, 10), 0u) << r.alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 15), 0u) << r.alpha;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 9, 10), 0u) << r.alpha;
    }
}

TEST_F(object_test, draw_rect_outlines_bevel_only_at_alpha_exactly_1) {
    struct row {
        float alpha;
        int style;
        bool top_left_ink, bottom_right_ink;
    };
    const row rows[] = {
        {1.0f, 0, true, false},  // raised: dark edges are black
        {1.0f, 1, false, true},  // sunken
        {1.0f, 2, true, true},
        {0.99f, 0, true, true},  // plain, all in the colour, whatever the style
        {0.99f, 1, true, true},
        {0.5f, 3, true, true},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x5555);
        rgba_color c = {1, 1, 0, r.alpha};
        const uint32_t ink = map_color(c);
        draw_rect(10, 10, 20, 5, c, 1, static_cast<uint8_t>(r.style));
        const uint32_t tl = r.top_left_ink ? ink : 0u;
        const uint32_t br = r.bottom_right_ink ? ink : 0u;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 10), tl) << r.alpha << " " << r.style;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 29, 10), tl) << r.alpha << " " << r.style;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 14), tl) << r.alpha << " " << r.style;
        // The outline reaches column x + w and row y + h, one beyond the fill.
        EXPECT_EQ(read_pixel(engine_ctx().screen, 30, 10), br) << r.alpha << " " << r.style;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 15), br) << r.alpha << " " << r.style;
        EXPECT_EQ(read_pixel(engine_ctx().screen, 30, 15), 0x5555u) << "corner stays undrawn";
        EXPECT_EQ(read_pixel(engine_ctx().screen, 15, 12), 0x5555u) << "inside stays";
    }
    SDL_FillRect(engine_ctx().screen, nullptr, 0x5555);
    draw_rect(10, 10, 20, 5, {1, 1, 1, 0}, 1, 0);
    draw_rect(10, 10, 20, 5, {1, 1, 1, 1}, 2, 0);  // no such mode
    EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 10), 0x5555u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 15, 12), 0x5555u);
}

TEST_F(object_test, huge_rectangles_draw_what_lies_on_the_screen) {
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    rgba_color c = {1, 0, 0, 0.5f};
    // From far left of the screen to far right: the top row crosses the whole width.
    draw_rect(-2000000000, 100, 2147483647, 50, c, 1);
    const uint32_t ink = map_color(c);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 0, 100), ink);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 639, 150), ink);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 320, 120), 0u);
    // An outline whose far corner lies off the screen keeps its near edges.
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    draw_rect(600, 470, 1000000, 1000000, c, 1);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 639, 470), ink);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 600, 479), ink);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 601, 471), 0u);
}

TEST_F(object_test, show_hide_and_the_loop_function_of_a_menu) {
    menu* m = add_menu(0, "m", false);
    m->bound_function = record_one;
    call_loop_function(m);  // hidden: not called
    EXPECT_TRUE(bound_calls.empty());
    EXPECT_EQ(show(m), 0);
    EXPECT_EQ(m->visible, 1);
    EXPECT_EQ(call_loop_function(m), 0);
    ASSERT_EQ(bound_calls.size(), 1u);
    EXPECT_EQ(bound_calls[0].d, 0);
    EXPECT_EQ(hide(m), 0);
    EXPECT_EQ(m->visible, 0);
    m->visible = 1;
    m->bound_function = nullptr;
    EXPECT_EQ(call_loop_function(m), 0);  // nothing bound: nothing happens
    // A lookup that found nothing can be passed on safely.
    EXPECT_EQ(show(nullptr), 0);
    EXPECT_EQ(hide(nullptr), 0);
    EXPECT_EQ(call_loop_function(nullptr), 0);
    EXPECT_EQ(m->draw(), 0);
    EXPECT_EQ(m->handle_event(1, 1, 1, SDL_MOUSEBUTTONUP), 0);
}

// A bound function that notes who called it and, from the first button's
// call, lets the second button call too, as a function that runs a loop of
// its own would.
std::vector<const gui_object*> callers_seen;
button* inner_button = nullptr;

int note_caller(int32_t, int32_t, int32_t, intptr_t) {
    callers_seen.push_back(bound_caller());
    if (inner_button && bound_caller() != inner_button) {
        inner_button->call_bound_function(button_arguments());
        callers_seen.push_back(bound_caller());
    }
    return 7;
}

TEST_F(object_test, a_bound_function_learns_its_caller_also_when_calls_nest) {
    button* outer = add_button(0, -1, 0, 0, 1, 1, "outer");
    inner_button = add_button(1, -1, 0, 0, 1, 1, "inner");
    outer->bound_function = note_caller;
    inner_button->bound_function = note_caller;
    callers_seen.clear();
    EXPECT_EQ(bound_caller(), nullptr);
    EXPECT_EQ(outer->call_bound_function(button_arguments()), 7);
    const std::vector<const gui_object*> expected = {outer, inner_button, outer};
    EXPECT_EQ(callers_seen, expected);
    EXPECT_EQ(bound_caller(), nullptr) << "no call runs any more";
    outer->bound_function = nullptr;
    EXPECT_EQ(outer->call_bound_function(button_arguments()), 0) << "nothing bound";
    inner_button = nullptr;
}

}  // namespace
