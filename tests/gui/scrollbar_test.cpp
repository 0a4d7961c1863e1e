// The scroll bar: thumb geometry, the state codes, the value from the track
// and the arrow buttons (and that the passes which only repeat the last mouse
// record change nothing), the report to the bound function, clamping, and how
// it draws itself. Holding an arrow down: scrollbar_repeat_test.cpp.
#include <string.h>

#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"

namespace {

using namespace paint;

// An 8-bit 24 x 24 glyph image: 2 x 2 cells of 12 x 12 on background index 0
// (the first byte, so the key), each cell with a 4 x 4 block at (4, 4) in its
// own colour, none of them a colour of the menus below.
SDL_Surface* make_glyphs() {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 24, 8, 0, 0, 0, 0);
    SDL_Color palette[256];
    memset(palette, 0, sizeof palette);
    palette[0] = {200, 0, 200, 0};
    palette[1] = {0, 128, 255, 0};
    palette[2] = {255, 128, 0, 0};
    palette[3] = {128, 0, 255, 0};
    palette[4] = {0, 255, 128, 0};
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, palette, 0, 256);
    SDL_FillRect(s, nullptr, 0);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            SDL_Rect block = {static_cast<Sint16>(column * 12 + 4),
                              static_cast<Sint16>(row * 12 + 4), 4, 4};
            SDL_FillRect(s, &block, static_cast<Uint32>(1 + row * 2 + column));
        }
    }
    return s;
}

class scrollbar_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        owner = add_menu(0, "[m]");
        bar = add_vertical_scrollbar(1, 0, 9);
    }

    menu* owner = nullptr;
    scrollbar* bar = nullptr;
};

// --- clamp and layout_thumb ----------------------------------------------------

TEST(clamp_test, upper_bound_first_so_a_reversed_range_ends_at_low) {
    struct row {
        int32_t value, low, high, result;
    };
    const row rows[] = {
        {5, 0, 9, 5}, {-1, 0, 9, 0}, {10, 0, 9, 9},        {0, 0, 0, 0},
        {7, 5, 4, 5}, {3, 5, 4, 5},  {INT32_MAX, 0, 9, 9}, {INT32_MIN, -3, 3, -3},
    };
    for (const row& r : rows) {
        int32_t v = r.value;
        clamp(v, r.low, r.high);
        EXPECT_EQ(v, r.result) << r.value << " in " << r.low << ".." << r.high;
    }
}

TEST_F(scrollbar_test, thumb_size_and_position_for_ranges_spans_and_track_sizes) {
    struct row {
        const char* what;
        uint8_t orientation;
        int32_t width, height;  // the track's (x 100, y 50)
        int32_t low, high, value;
        int32_t thumb_x, thumb_y, thumb_w, thumb_h;
        float units_per_pixel, pixels_per_unit;
    };
    const uint8_t v = orientation_vertical, h = orientation_horizontal;
    const row rows[] = {
        // One unit of 100 / 9 pixels, less 4; travel 100 - 7 - 4 = 89.
        {"0..9 at 0", v, 20, 100, 0, 9, 0, 102, 52, 16, 7, 0.1f, 100.0f / 9},
        {"0..9 at 9", v, 20, 100, 0, 9, 9, 102, 141, 16, 7, 0.1f, 100.0f / 9},
        {"0..9 at 4", v, 20, 100, 0, 9, 4, 102, 91, 16, 7, 0.1f, 100.0f / 9},
        {"10..20 at 15", v, 20, 100, 10, 20, 15, 102, 97, 16, 6, 0.11f, 10.0f},
        // Spans 0 and 1 divide by span + 1; span 0 scales by 1.
        {"span 0", v, 20, 100, 3, 3, 3, 102, 52, 16, 96, 0.01f, 100.0f},
        {"span 1 at 1", v, 20, 100, 0, 1, 1, 102, 102, 16, 46, 0.02f, 50.0f},
        // A thumb of 0 or fewer pixels: 3 high (and across, 5 wide).
        {"span 200 at 100", v, 20, 100, 0, 200, 100, 102, 98, 16, 3, 2.01f, 0.5f},
        {"narrow track", v, 4, 100, 0, 9, 0, 102, 52, 5, 7, 0.1f, 100.0f / 9},
        {"narrow track 3", v, 3, 100, 0, 9, 0, 102, 52, 5, 7, 0.1f, 100.0f / 9},
        // A value below the range (taken unclamped from the script) lies above the track.
        {"below the range", v, 20, 100, 0, 9, -9, 102, -37, 16, 7, 0.1f, 100.0f / 9},
        // A range reversed by one would divide by zero: laid out as span 0.
        {"reversed by one", v, 20, 100, 5, 4, 5, 102, 52, 16, 96, 0.0f, 100.0f},
        {"reversed by three", v, 20, 100, 5, 2, 5, 102, 52, 16, 3, -0.02f, -50.0f},
        // A track of no length maps nothing.
        {"no track", v, 20, 0, 0, 9, 5, 102, 48, 16, 3, 0.0f, 0.0f},
        {"thumb longer than the track", v, 20, 6, 0, 1, 1, 102, 51, 16, 3, 0.333333f, 3.0f},
        // Horizontal: the same along x.
        {"h 0..9 at 9", h, 100, 20, 0, 9, 9, 191, 52, 7, 16, 0.1f, 100.0f / 9},
        {"h 0..9 at 0", h, 100, 20, 0, 9, 0, 102, 52, 7, 16, 0.1f, 100.0f / 9},
        {"h flat", h, 100, 4, 0, 200, 200, 193, 52, 5, 3, 2.01f, 0.5f},
    };
    for (const row& r : rows) {
        bar->orientation = r.orientation;
        bar->width = r.width;
        bar->height = r.height;
        bar->range_min = r.low;
        bar->range_max = r.high;
        bar->position = r.value;
        bar->pixels_per_unit_x = bar->pixels_per_unit_y = -99;
        bar->layout_thumb();
        EXPECT_EQ(bar->thumb_x, r.thumb_x) << r.what;
        EXPECT_EQ(bar->thumb_y, r.thumb_y) << r.what;
        EXPECT_EQ(bar->thumb_width, r.thumb_w) << r.what;
        EXPECT_EQ(bar->thumb_height, r.thumb_h) << r.what;
        EXPECT_NEAR(bar->units_per_pixel, r.units_per_pixel, 1e-5) << r.what;
        const bool vertical = r.orientation == orientation_vertical;
        EXPECT_NEAR(vertical ? bar->pixels_per_unit_y : bar->pixels_per_unit_x, r.pixels_per_unit,
                    1e-4)
            << r.what;
        // Only the field of the bar's own axis changes.
        EXPECT_EQ(vertical ? bar->pixels_per_unit_x : bar->pixels_per_unit_y, -99) << r.what;
    }
}

TEST_F(scrollbar_test, values_at_the_int_limits_lay_out_and_click_without_overflow) {
    struct row {
        int32_t x, y, width, height, low, high, value, step;
    };
    const row rows[] = {
        {0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN},
        {-5, 10, 5, INT32_MAX, 0, INT32_MAX, -5, 1},
    };
    for (const row& r : rows) {
        for (uint8_t o : {orientation_vertical, orientation_horizontal}) {
            bar->orientation = o;
            bar->x = r.x;
            bar->y = r.y;
            bar->width = r.width;
            bar->height = r.height;
            bar->range_min = r.low;
            bar->range_max = r.high;
            bar->position = r.value;
            bar->step = r.step;
            bar->dec_button_x = bar->inc_button_x = r.x;
            bar->dec_button_y = bar->inc_button_y = r.y;
            bar->button_width = bar->button_height = INT32_MAX;
            for (int32_t p : {0, 20, 65535}) {
                EXPECT_EQ(bar->handle_event(p, p, 1, SDL_MOUSEBUTTONDOWN), 0);
                if (bar->state == state_normal)
                    continue;  // nothing hit: the value is left as it was
                // A change keeps the value in the range (at its low end when reversed).
                if (r.low <= r.high) {
                    EXPECT_GE(bar->position, r.low);
                    EXPECT_LE(bar->position, r.high);
                } else {
                    EXPECT_EQ(bar->position, r.low);
                }
            }
            EXPECT_EQ(bar->draw(), 0);
        }
    }
}

// --- handle_event ----------------------------------------------------------------

TEST_F(scrollbar_test, every_state_code_by_place_and_button_byte) {
    // An arrow looks pressed only while a left press holds it; byte 1 of any
    // other event (the release, a drag onto it, a pass that repeats the
    // record) looks like no button there.
    struct place {
        const char* what;
        int x, y;
        int8_t by_byte[6];  // state for button bytes 0 to 5, no arrow held
        int8_t left_press;  // state for a left press
    };
    const place places[] = {
        {"track", 110, 100, {3, 0, 2, 1, 3, 3}, 0},
        {"track top-left", 100, 50, {3, 0, 2, 1, 3, 3}, 0},
        {"track bottom-right", 120, 150, {3, 0, 2, 1, 3, 3}, 0},
        {"decrement", 110, 40, {10, 10, 10, 10, 10, 10}, 8},
        {"decrement corner", 100, 30, {10, 10, 10, 10, 10, 10}, 8},
        {"increment", 110, 160, {4, 4, 11, 11, 11, 11}, 9},
        {"increment far corner", 120, 170, {4, 4, 11, 11, 11, 11}, 9},
        {"left of the bar", 99, 100, {4, 4, 4, 4, 4, 4}, 4},
        {"right of the track", 121, 100, {4, 4, 4, 4, 4, 4}, 4},
        {"above the buttons", 110, 29, {4, 4, 4, 4, 4, 4}, 4},
        {"below the buttons", 110, 171, {4, 4, 4, 4, 4, 4}, 4},
    };
    for (const place& p : places) {
        for (int byte = 0; byte < 6; ++byte) {
            for (int type :
                 {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_NOEVENT}) {
                bar->position = 5;
                bar->state = 99;
                bar->held_arrow = hold_none;
                EXPECT_EQ(bar->handle_event(p.x, p.y, byte, type), 0);
                const bool press = byte == SDL_BUTTON_LEFT && type == SDL_MOUSEBUTTONDOWN;
                EXPECT_EQ(bar->state, press ? p.left_press : p.by_byte[byte])
                    << p.what << " byte " << byte << " type " << type;
            }
        }
    }
}

TEST_F(scrollbar_test, a_hidden_menu_a_missing_menu_or_a_removed_bar_ignores_events) {
    bar->state = 42;
    bar->position = 3;
    owner->visible = 0;
    EXPECT_EQ(bar->handle_event(110, 100, 1, SDL_MOUSEBUTTONUP), -1);
    owner->visible = 1;
    bar->exists = 0;
    EXPECT_EQ(bar->handle_event(110, 100, 1, SDL_MOUSEBUTTONUP), -1);
    bar->exists = 1;
    bar->menu_index = 7;
    std::string err =
        stderr_of([&] { EXPECT_EQ(bar->handle_event(110, 100, 1, SDL_MOUSEBUTTONUP), -1); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [7]\n");
    EXPECT_EQ(bar->state, 42);
    EXPECT_EQ(bar->position, 3);
}

TEST_F(scrollbar_test, the_track_sets_the_value_from_the_pointer_on_left_mouse_events) {
    struct row {
        uint8_t orientation;
        int32_t low, high;
        int px, py;
        int type;
        int32_t value;
    };
    const uint8_t v = orientation_vertical, h = orientation_horizontal;
    const row rows[] = {
        {v, 0, 9, 110, 50, SDL_MOUSEBUTTONDOWN, 0},  // first row
        {v, 0, 9, 110, 59, SDL_MOUSEBUTTONUP, 0},
        {v, 0, 9, 110, 60, SDL_MOUSEMOTION, 1},
        {v, 0, 9, 110, 149, SDL_MOUSEMOTION, 9},
        {v, 0, 9, 110, 150, SDL_MOUSEBUTTONUP, 9},  // last row: 10 before clamping
        {v, 10, 19, 100, 50, SDL_MOUSEBUTTONDOWN, 10},
        {v, 10, 19, 120, 105, SDL_MOUSEBUTTONDOWN, 15},
        {v, -5, 4, 110, 150, SDL_MOUSEBUTTONUP, 4},
        {v, 5, 4, 110, 150, SDL_MOUSEBUTTONUP, 5},  // reversed: ends at range_min
        // Horizontal: the x offset counts.
        {h, 0, 9, 100, 55, SDL_MOUSEBUTTONDOWN, 0},
        {h, 0, 9, 145, 50, SDL_MOUSEBUTTONDOWN, 4},
        {h, 0, 9, 200, 70, SDL_MOUSEBUTTONUP, 9},
    };
    bar->bound_function = record_one;
    for (const row& r : rows) {
        bar->orientation = r.orientation;
        if (r.orientation == orientation_horizontal) {
            bar->width = 100;
            bar->height = 20;
        } else {
            bar->width = 20;
            bar->height = 100;
        }
        bar->range_min = r.low;
        bar->range_max = r.high;
        bar->position = r.low;
        bound_calls.clear();
        bar->handle_event(r.px, r.py, 1, r.type);
        EXPECT_EQ(bar->state, state_click);
        EXPECT_EQ(bar->position, r.value) << r.px << "," << r.py;
        // A press always reports; a drag or a release only a changed value.
        const bool reported = r.type == SDL_MOUSEBUTTONDOWN || r.value != r.low;
        ASSERT_EQ(bound_calls.size(), reported ? 1u : 0u) << r.px << "," << r.py;
        if (reported) {
            EXPECT_EQ(bound_calls[0].a, r.low);
            EXPECT_EQ(bound_calls[0].b, r.high);
            EXPECT_EQ(bound_calls[0].c, r.value);
            EXPECT_EQ(bound_calls[0].d, 0);
        }
        // Other buttons on the track, and byte 1 of a record that is no new
        // mouse event (a pass without one, a key), change nothing and report nothing.
        bound_calls.clear();
        bar->position = r.high == 9 ? 3 : r.low;
        const int32_t kept = bar->position;
        for (int byte : {0, 2, 3, 4})
            bar->handle_event(r.px, r.py, byte, SDL_MOUSEBUTTONUP);
        for (int type : {SDL_NOEVENT, SDL_KEYDOWN, SDL_KEYUP, SDL_ACTIVEEVENT})
            bar->handle_event(r.px, r.py, 1, type);
        EXPECT_EQ(bar->position, kept);
        EXPECT_TRUE(bound_calls.empty());
    }
    // Without a bound function the value still moves.
    bar->bound_function = nullptr;
    bar->orientation = orientation_vertical;
    bar->width = 20;
    bar->height = 100;
    bar->range_min = 0;
    bar->range_max = 9;
    bar->handle_event(110, 100, 1, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(bar->position, 5);
}

TEST_F(scrollbar_test, a_click_steps_once_and_reports_once_and_repeated_records_do_nothing) {
    bar->bound_function = record_one;
    bar->step = 2;
    // The seam says the left button is down throughout: only the events decide.
    fake.mouse_buttons = SDL_BUTTON_LMASK;
    struct step {
        SDL_Event event;  // type 0: a pass without an event
        int state;
        int32_t value;
        size_t reports;
    };
    SDL_Event none;
    memset(&none, 0, sizeof none);
    const std::vector<step> steps = {
        {mouse_event(SDL_MOUSEMOTION, 110, 160, 0, 0), 4, 4, 0},  // no hover look
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 160, 1, 1), 9, 6, 1},
        // Held, but the clock stands: no repeat yet.
        {none, 9, 6, 1},
        {key_event(SDLK_a, 'a'), 9, 6, 1},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 160, 1, 0), 4, 6, 1},
        // The release is repeated on the passes after it, and changes nothing.
        {none, 4, 6, 1},
        {none, 4, 6, 1},
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 40, 1, 1), 8, 4, 2},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 40, 1, 0), 10, 4, 2},
        {none, 10, 4, 2},
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 40, 1, 1), 8, 2, 3},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 40, 1, 0), 10, 2, 3},
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 40, 1, 1), 8, 0, 4},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 40, 1, 0), 10, 0, 4},
        // At range_min a click still reports once, the value unchanged.
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 40, 1, 1), 8, 0, 5},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 40, 1, 0), 10, 0, 5},
        {mouse_event(SDL_MOUSEMOTION, 110, 40, 0, 0), 10, 0, 5},  // hovered
        {mouse_event(SDL_MOUSEMOTION, 110, 160, 4, 0), 11, 0, 5},
        // A drag onto an arrow does not step it.
        {mouse_event(SDL_MOUSEMOTION, 110, 160, 1, 0), 4, 0, 5},
        // The track: a press reports, a pass without an event does not, a drag
        // reports a new value, a release at the same place does not.
        {mouse_event(SDL_MOUSEBUTTONDOWN, 110, 100, 1, 1), 0, 5, 6},
        {none, 0, 5, 6},
        {mouse_event(SDL_MOUSEMOTION, 110, 120, 1, 0), 0, 7, 7},
        {none, 0, 7, 7},
        {mouse_event(SDL_MOUSEBUTTONUP, 110, 120, 1, 0), 0, 7, 7},
        {mouse_event(SDL_MOUSEMOTION, 10, 10, 1, 0), 4, 7, 7},
    };
    bar->position = 4;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].event.type == SDL_NOEVENT) {
            empty_pass();
        } else {
            pass(steps[i].event);
        }
        EXPECT_EQ(bar->state, steps[i].state) << "step " << i;
        EXPECT_EQ(bar->position, steps[i].value) << "step " << i;
        ASSERT_EQ(bound_calls.size(), steps[i].reports) << "step " << i;
    }
    const int32_t reported[] = {6, 4, 2, 0, 0, 5, 7};
    for (size_t k = 0; k < bound_calls.size(); ++k) {
        EXPECT_EQ(bound_calls[k].a, 0);
        EXPECT_EQ(bound_calls[k].b, 9);
        EXPECT_EQ(bound_calls[k].c, reported[k]) << k;
    }
}

TEST_F(scrollbar_test, the_thumb_drawn_in_a_pass_shows_the_value_before_its_event) {
    // Laid out at the start of handle_event, from the value it then had.
    owner->colors[menu::bk_color] = red;
    owner->colors[menu::bk_high_color] = green;
    owner->colors[menu::scrbar_bkg_color] = grey;
    pass(mouse_event(SDL_MOUSEBUTTONDOWN, 110, 149, 1, 1));
    EXPECT_EQ(bar->position, 9);
    EXPECT_EQ(bar->thumb_y, 52);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 110, 55), map_color(green));
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    empty_pass();
    EXPECT_EQ(bar->thumb_y, 141);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 110, 55), map_color(grey));
    EXPECT_EQ(read_pixel(engine_ctx().screen, 110, 145), map_color(green));
}

// --- draw --------------------------------------------------------------------------

class scrollbar_draw_test : public scrollbar_test {
protected:
    void SetUp() override {
        scrollbar_test::SetUp();
        owner->colors[menu::scrbar_bkg_color] = grey;
        owner->colors[menu::bk_color] = red;
        owner->colors[menu::bk_high_color] = green;
        owner->colors[menu::line_color] = white;
        owner->colors[menu::line_high_color] = yellow;
        // Through a file, as the reader loads it: keyed by its first byte.
        in_scratch_dir scratch;
        SDL_Surface* glyphs = make_glyphs();
        ASSERT_EQ(SDL_SaveBMP(glyphs, "arrows.bmp"), 0);
        SDL_FreeSurface(glyphs);
        bar->arrow_image = load_arrow_image("arrows.bmp");
        ASSERT_NE(bar->arrow_image, nullptr);
        EXPECT_EQ(bar->arrow_image->format->BitsPerPixel, 8);  // as stored, not converted
        EXPECT_TRUE(bar->arrow_image->flags & SDL_SRCCOLORKEY);
        EXPECT_EQ(bar->arrow_image->format->colorkey, 0u);
        bar->position = 0;
        bar->layout_thumb();  // thumb (102, 52) 16 x 7
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
    }
    uint32_t at(int px, int py) { return read_pixel(engine_ctx().screen, px, py); }
    // Screen pixel of a glyph image colour.
    uint32_t glyph(Uint8 r, Uint8 g, Uint8 b) {
        return SDL_MapRGB(engine_ctx().screen->format, r, g, b);
    }
};

TEST_F(scrollbar_draw_test, track_thumb_and_buttons_in_the_menu_colours_by_state) {
    struct row {
        int state;
        uint32_t thumb_fill, thumb_edge;         // thumb face, its top edge
        uint32_t dec_face, dec_top, dec_bottom;  // decrement button
        uint32_t inc_face, inc_top, inc_bottom;  // increment button
    };
    const uint32_t r = map_color(red), g = map_color(green), w = map_color(white),
                   y = map_color(yellow);
    const row rows[] = {
        {state_normal, r, w, r, w, 0, r, w, 0},
        {state_click, g, y, r, w, 0, r, w, 0},
        {state_held, g, y, r, w, 0, r, w, 0},
        // Hovered: the face lights up; pressed: the outline sinks in line_high_color.
        {state_dec_hovered, g, y, g, w, 0, r, w, 0},
        {state_dec_pressed, g, y, r, 0, y, r, w, 0},
        {state_inc_hovered, g, y, r, w, 0, g, w, 0},
        {state_inc_pressed, g, y, r, w, 0, r, 0, y},
    };
    for (const row& c : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        bar->state = static_cast<int8_t>(c.state);
        EXPECT_EQ(bar->draw(), 0);
        EXPECT_EQ(at(110, 100), map_color(grey)) << c.state;  // track
        EXPECT_EQ(at(101, 51), map_color(grey)) << c.state;   // track inside the thumb's margin
        EXPECT_EQ(at(110, 55), c.thumb_fill) << c.state;
        EXPECT_EQ(at(110, 52), c.thumb_edge) << c.state;
        EXPECT_EQ(at(102, 55), c.thumb_edge) << c.state;
        EXPECT_EQ(at(110, 59), 0u) << c.state;  // bevel style 0: dark bottom
        EXPECT_EQ(at(102, 33), c.dec_face) << c.state;
        EXPECT_EQ(at(110, 30), c.dec_top) << c.state;
        EXPECT_EQ(at(110, 50), c.dec_bottom) << c.state;
        EXPECT_EQ(at(102, 153), c.inc_face) << c.state;
        EXPECT_EQ(at(110, 150), c.inc_top) << c.state;
        EXPECT_EQ(at(110, 170), c.inc_bottom) << c.state;
    }
}

TEST_F(scrollbar_draw_test, glyphs_come_from_the_grid_cell_of_orientation_and_end) {
    // 20 x 20 buttons, 12 x 12 cells: the cell lands 4 pixels in, its block 8 in.
    struct row {
        uint8_t orientation;
        uint32_t dec_ink, inc_ink;
    };
    const row rows[] = {
        {orientation_vertical, glyph(0, 128, 255), glyph(128, 0, 255)},
        {orientation_horizontal, glyph(255, 128, 0), glyph(0, 255, 128)},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        bar->orientation = r.orientation;
        bar->state = state_normal;
        bar->draw();
        EXPECT_EQ(at(108, 38), r.dec_ink);
        EXPECT_EQ(at(111, 41), r.dec_ink);
        EXPECT_EQ(at(108, 158), r.inc_ink);
        // The keyed background shows the face.
        EXPECT_EQ(at(104, 34), map_color(red));
        EXPECT_EQ(at(107, 38), map_color(red));
        EXPECT_EQ(at(112, 38), map_color(red));
    }
    // Odd sizes centre with halves truncated: (15 - 12) / 2 = 1.
    bar->orientation = orientation_vertical;
    bar->button_width = bar->button_height = 15;
    SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
    bar->draw();
    EXPECT_EQ(at(105, 35), glyph(0, 128, 255));
    EXPECT_EQ(at(104, 35), map_color(red));
}

TEST_F(scrollbar_draw_test, an_invisible_outline_hides_the_glyph_and_a_missing_image_draws_none) {
    struct row {
        const char* what;
        float alpha;
        bool image;
        bool outline, ink;
    };
    const row rows[] = {
        {"visible", 1.0f, true, true, true},
        {"alpha 0", 0.0f, true, false, false},
        {"alpha below 0", -0.5f, true, true, false},  // a plain outline, but no glyph
        {"no image", 1.0f, false, true, false},
    };
    SDL_Surface* glyphs = bar->arrow_image;
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        owner->colors[menu::line_color].a = r.alpha;
        bar->arrow_image = r.image ? glyphs : nullptr;
        bar->state = state_normal;
        EXPECT_EQ(bar->draw(), 0) << r.what;
        EXPECT_EQ(at(110, 30) == map_color(white), r.outline) << r.what;
        EXPECT_EQ(at(108, 38) == glyph(0, 128, 255), r.ink) << r.what;
        if (!r.ink) {
            EXPECT_EQ(at(108, 38), map_color(red)) << r.what;
        }
    }
    bar->arrow_image = glyphs;
}

TEST_F(scrollbar_draw_test, a_menu_texture_faces_the_thumb_and_moves_on_hovered_buttons) {
    SDL_Surface* texture = make_surface(30, 30, 16);
    for (int ty = 0; ty < 30; ++ty) {
        for (int tx = 0; tx < 30; ++tx) {
            static_cast<Uint16*>(texture->pixels)[ty * texture->pitch / 2 + tx] =
                static_cast<Uint16>(1000 + ty * 30 + tx);
        }
    }
    owner->back_img = texture;              // the menu frees it
    owner->colors[menu::line_color].a = 0;  // no outline, no glyph: the face alone
    owner->colors[menu::line_high_color].a = 0;
    for (int hovered = 0; hovered < 2; ++hovered) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        bar->state = static_cast<int8_t>(hovered ? int{state_dec_hovered} : int{state_normal});
        bar->draw();
        const int from = hovered ? 0 : 1;
        EXPECT_EQ(at(100, 30), 1000u + from * 30 + from);
        EXPECT_EQ(at(119, 49), 1000u + (from + 19) * 30 + from + 19);
        EXPECT_EQ(at(100, 150), 1000u + 1 * 30 + 1);  // the other button is not hovered
        // The thumb always shows the texture from (0, 0).
        EXPECT_EQ(at(102, 52), 1000u);
        EXPECT_EQ(at(117, 58), 1000u + 6 * 30 + 15);
    }
}

TEST_F(scrollbar_draw_test, draw_needs_an_existing_bar_and_an_occupied_menu_slot) {
    struct row {
        int exists, menu_index, result;
        const char* err;
    };
    const row rows[] = {
        {1, 0, 0, ""},
        {0, 0, 1, ""},
        {1, -1, 1, ""},
        {1, 9, 1, ""},
        {1, 1, 1, "ERROR: Trying to use non-existing menu [1]\n"},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        bar->exists = static_cast<uint8_t>(r.exists);
        bar->menu_index = static_cast<int8_t>(r.menu_index);
        int result = -5;
        std::string err = stderr_of([&] { result = bar->draw(); });
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(err, r.err);
        EXPECT_EQ(at(110, 100), r.result == 0 ? map_color(grey) : 0u);
    }
}

}  // namespace
