// The image widget: the picture drawn whole at its place, nothing without one,
// and no input.
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// A 16-bit picture whose every pixel has its own value, 1000 + row * w + column.
SDL_Surface* make_picture(int w, int h) {
    // pitch counts bytes, so pitch / 2 is the number of Uint16 entries in a row, which can be more
    // than w when rows are padded. For w = 30, pixel (2, 1) holds 1000 + 30 + 2 = 1032; the
    // largest value here, 2599 for a 40 by 40 picture, fits in 16 bits.
    SDL_Surface* picture = make_surface(w, h, 16);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            static_cast<Uint16*>(picture->pixels)[py * picture->pitch / 2 + px] =
                static_cast<Uint16>(1000 + py * w + px);
        }
    }
    return picture;
}

using image_test = gui_test;

TEST_F(image_test, the_picture_is_drawn_whole_at_its_own_size_whatever_width_and_height_say) {
    add_menu(0, "m");
    struct row {
        int x, y, width, height;  // the widget
        int pw, ph;               // the picture
    };
    const row rows[] = {
        {100, 50, 10, 10, 30, 20},                              // larger than its area: drawn whole
        {100, 50, 60, 60, 30, 20},                              // smaller: does not fill it
        {0, 0, 0, 0, 5, 5},         {-10, -5, 30, 20, 30, 20},  // clipped by the screen only
        {630, 470, 30, 20, 30, 20},
    };
    for (const row& r : rows) {
        // Only the place and picture go in here; width and height are set afterwards to show that
        // draw ignores them.
        image* widget = add_image(1, 0, r.x, r.y, make_picture(r.pw, r.ph));
        widget->width = r.width;
        widget->height = r.height;
        SDL_FillRect(engine_ctx().screen, nullptr, 7);
        EXPECT_EQ(widget->draw(), 0);
        // Scanning a two-pixel margin around the picture catches any spill beyond its edges;
        // pixels off the screen are skipped.
        for (int py = r.y - 2; py < r.y + r.ph + 2; ++py) {
            for (int px = r.x - 2; px < r.x + r.pw + 2; ++px) {
                if (px < 0 || py < 0 || px >= engine_ctx().screen->w ||
                    py >= engine_ctx().screen->h)
                    continue;
                const bool in_picture =
                    px >= r.x && px < r.x + r.pw && py >= r.y && py < r.y + r.ph;
                // For the row at (100, 50) with a 30-wide picture, pixel (102, 51) must be 1000 +
                // 1 * 30 + 2 = 1032; anything outside keeps the fill value 7.
                const uint32_t expected = in_picture ? 1000u + (py - r.y) * r.pw + (px - r.x) : 7u;
                ASSERT_EQ(read_pixel(engine_ctx().screen, px, py), expected)
                    << r.x << "," << r.y << " at " << px << "," << py;
            }
        }
        delete widget;
        // The slot is emptied so that it holds no freed pointer when the next row adds its own
        // widget at index 1.
        gui_ctx().gui.objects[1] = nullptr;
    }
}

TEST_F(image_test, no_picture_or_no_menu_draws_nothing) {
    add_menu(0, "m");
    struct row {
        bool picture;
        int exists, menu_index, result;
    };
    // draw returns 1 for no picture, for exists 0, and for menu_index -1 or 9, neither of which
    // names the one menu at index 0.
    const row rows[] = {
        {true, 1, 0, 0}, {false, 1, 0, 1}, {true, 0, 0, 1}, {true, 1, -1, 1}, {true, 1, 9, 1},
    };
    for (const row& r : rows) {
        image* widget = add_image(1, 0, 20, 20, r.picture ? make_picture(4, 4) : nullptr);
        widget->exists = static_cast<uint8_t>(r.exists);
        widget->menu_index = static_cast<int8_t>(r.menu_index);
        SDL_FillRect(engine_ctx().screen, nullptr, 7);
        EXPECT_EQ(widget->draw(), r.result);
        // Pixel (20, 20) is the picture's first pixel, 1000, only when draw returned 0.
        EXPECT_EQ(read_pixel(engine_ctx().screen, 20, 20), r.result == 0 ? 1000u : 7u);
        delete widget;
        gui_ctx().gui.objects[1] = nullptr;
    }
}

TEST_F(image_test, a_picture_far_off_the_screen_draws_nothing_there) {
    add_menu(0, "m");
    image* widget = add_image(1, 0, 0, 0, make_picture(40, 40));
    // The extremes of int32_t, and 65536 away from 10, which a 16-bit coordinate would wrap back
    // to 10; -40 ends the 40-wide picture at column -1.
    const int32_t places[][2] = {{INT32_MAX, 0},    {INT32_MIN, 0},   {0, INT32_MAX},
                                 {0, INT32_MIN},    {65536 + 10, 10}, {10, 65536 + 10},
                                 {-65536 + 10, 10}, {640, 0},         {-40, 0}};
    for (const auto& p : places) {
        widget->x = p[0];
        widget->y = p[1];
        SDL_FillRect(engine_ctx().screen, nullptr, 7);
        EXPECT_EQ(widget->draw(), 0);
        // Values that a 16-bit rectangle would wrap onto the screen stay off it.
        for (int py = 0; py < engine_ctx().screen->h; py += 5) {
            for (int px = 0; px < engine_ctx().screen->w; px += 5)
                ASSERT_EQ(read_pixel(engine_ctx().screen, px, py), 7u) << p[0] << "," << p[1];
        }
    }
}

TEST_F(image_test, an_image_takes_no_input) {
    add_menu(0, "m");
    image* widget = add_image(1, 0, 10, 10, make_picture(20, 20));
    widget->bound_function = record_one;
    widget->state = 42;
    // A mouse-up inside the picture goes through a whole frame, then straight to handle_event;
    // neither may change state, call the bound function or take focus.
    engine_ctx().current_event = mouse_event(SDL_MOUSEBUTTONUP, 15, 15, 1, 0);
    gui_ctx().gui.process_frame();
    EXPECT_EQ(widget->handle_event(15, 15, 1, SDL_MOUSEBUTTONUP), 0);
    EXPECT_EQ(widget->state, 42);
    EXPECT_TRUE(bound_calls.empty());
    EXPECT_EQ(gui_ctx().gui.focus, nullptr);
    // The loop drew it in that pass.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 10, 10), 1000u);
}

}  // namespace
