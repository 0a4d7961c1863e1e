// The check box: its state rules, toggling on a left release inside only, the
// on-change call, the check bitmap's colour key, and how it draws itself.
#include <string.h>

#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

using namespace paint;

// An 8-bit bitmap of w x h in palette index `back`, with index `ink` on its
// diagonal from the second pixel on, so the top-left pixel keeps `back`.
// Index i is the grey i * 16.
SDL_Surface* make_check_bitmap(int w, int h, Uint8 back, Uint8 ink) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_Color colors[256] = {};
    for (int i = 0; i < 16; ++i)
        colors[i].r = colors[i].g = colors[i].b = static_cast<Uint8>(i * 16);
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    SDL_FillRect(s, nullptr, back);
    for (int i = 1; i < w && i < h; ++i)
        static_cast<Uint8*>(s->pixels)[i * s->pitch + i] = ink;
    return s;
}

uint32_t grey(int index) {
    return SDL_MapRGB(engine_ctx().screen->format, static_cast<Uint8>(index * 16),
                      static_cast<Uint8>(index * 16), static_cast<Uint8>(index * 16));
}

class check_box_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        owner = add_menu(0, "[options]");
        box = add_check_box(1, 0, bx, by, bw, bh);
        owner->colors[menu::edit_back_color] = red;
        owner->colors[menu::edit_back_high_color] = green;
        owner->colors[menu::line_color] = white;
        owner->colors[menu::line_high_color] = yellow;
        owner->colors[menu::text_color] = cyan;
        owner->colors[menu::text_high_color] = magenta;
    }

    void pass(const SDL_Event& event) {
        engine_ctx().current_event = event;
        gui_ctx().gui.process_frame();
    }

    static const int bx = 100, by = 200, bw = 20, bh = 20;
    menu* owner = nullptr;
    check_box* box = nullptr;
};

// --- handle_event ----------------------------------------------------------

TEST_F(check_box_test, state_and_toggle_by_button_byte_event_type_and_pointer) {
    struct row {
        int button_byte;
        int type;
        int inside;  // the state inside; outside it is always 4
        bool toggles;
    };
    const row rows[] = {
        {1, SDL_MOUSEBUTTONUP, state_click, true},
        {1, SDL_MOUSEBUTTONDOWN, state_held, false},
        {1, SDL_MOUSEMOTION, state_held, false},
        {1, SDL_NOEVENT, state_held, false},  // the pass after the click
        {2, SDL_MOUSEBUTTONUP, state_middle_button, false},
        {3, SDL_MOUSEBUTTONUP, state_right_button, false},
        {3, SDL_MOUSEBUTTONDOWN, state_right_button, false},
        // Unlike a button: with no mouse button the pointer over it hovers.
        {0, SDL_MOUSEMOTION, state_held, false},
        {0, SDL_MOUSEBUTTONUP, state_held, false},
        {4, SDL_MOUSEBUTTONUP, state_held, false},
        {5, SDL_MOUSEBUTTONDOWN, state_held, false},
    };
    const int inside[][2] = {{bx, by}, {bx + bw, by + bh}, {bx + 10, by + 10}};
    const int outside[][2] = {{bx - 1, by}, {bx + bw + 1, by}, {bx, by - 1}, {bx, by + bh + 1}};
    for (const row& r : rows) {
        for (const auto& p : inside) {
            box->checked = 0;
            box->state = 99;
            EXPECT_EQ(box->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(box->state, r.inside) << "byte " << r.button_byte << " type " << r.type;
            EXPECT_EQ(box->checked, r.toggles ? 1 : 0) << "byte " << r.button_byte;
        }
        for (const auto& p : outside) {
            box->checked = 1;
            box->state = 99;
            EXPECT_EQ(box->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(box->state, state_normal) << "byte " << r.button_byte << " at " << p[0];
            EXPECT_EQ(box->checked, 1) << "byte " << r.button_byte << " at " << p[0];
        }
    }
}

TEST_F(check_box_test, a_hidden_menu_or_a_removed_box_neither_changes_nor_toggles) {
    for (int hidden = 0; hidden < 2; ++hidden) {
        owner->visible = hidden ? 0 : 1;
        box->exists = hidden ? 1 : 0;
        box->state = state_held;
        box->checked = 1;
        EXPECT_EQ(box->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1);
        EXPECT_EQ(box->state, state_held);
        EXPECT_EQ(box->checked, 1);
    }
}

// --- clicks through the passes of the loop ----------------------------------

TEST_F(check_box_test, only_a_left_release_inside_toggles_and_tells_the_on_change_function) {
    struct step {
        SDL_Event event;
        int checked;
        size_t calls;  // of the bound function so far
    };
    SDL_Event none;
    memset(&none, 0, sizeof none);
    const int ix = bx + 5, iy = by + 5, ox = 10, oy = 10;
    const std::vector<std::vector<step>> scenarios = {
        // Two clicks leave it as it was; passes between them change nothing.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 1, 1), 0, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0), 1, 1},
         {none, 1, 1},
         {none, 1, 1},
         {mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 1, 1), 1, 1},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0), 0, 2}},
        // Pressed inside, released outside: no toggle.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 1, 1), 0, 0},
         {mouse_event(SDL_MOUSEMOTION, ox, oy, 1, 0), 0, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ox, oy, 1, 0), 0, 0}},
        // Pressed outside, released inside: toggles.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ox, oy, 1, 1), 0, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0), 1, 1}},
        // Right and middle clicks do not.
        {{mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 3, 0), 0, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 2, 0), 0, 0}},
    };
    box->bound_function = record_one;
    for (size_t s = 0; s < scenarios.size(); ++s) {
        bound_calls.clear();
        box->checked = 0;
        box->state = state_normal;
        for (size_t i = 0; i < scenarios[s].size(); ++i) {
            pass(scenarios[s][i].event);
            EXPECT_EQ(box->checked, scenarios[s][i].checked) << "scenario " << s << " step " << i;
            EXPECT_EQ(bound_calls.size(), scenarios[s][i].calls)
                << "scenario " << s << " step " << i;
        }
        // Each call carries the value the click gave, then three zeros.
        int value = 0;
        for (const bound_call& c : bound_calls) {
            value = 1 - value;
            EXPECT_EQ(c.a, value) << "scenario " << s;
            EXPECT_EQ(c.b, 0);
            EXPECT_EQ(c.c, 0);
            EXPECT_EQ(c.d, 0);
        }
    }
    // The value stays while the menu is hidden.
    owner->visible = 0;
    box->checked = 1;
    pass(mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0));
    EXPECT_EQ(box->checked, 1);
}

// --- the check bitmap --------------------------------------------------------

TEST_F(check_box_test, the_colour_key_is_the_first_byte_of_the_pixel_data) {
    std::unique_ptr<in_scratch_dir> scratch = std::make_unique<in_scratch_dir>();
    struct row {
        const char* file;
        int bpp;
    };
    // SDL writes BMPs of 8 or 24 bits; for 24 the first byte is the top-left
    // pixel's blue, which keys only pixels whose whole value equals it.
    const row rows[] = {{"eight.bmp", 8}, {"twenty_four.bmp", 24}};
    for (const row& r : rows) {
        SDL_Surface* made = r.bpp == 8 ? make_check_bitmap(6, 4, 3, 12) : make_surface(6, 4, r.bpp);
        if (r.bpp != 8) {
            SDL_FillRect(made, nullptr, SDL_MapRGB(made->format, 200, 100, 50));
            SDL_Rect corner = {0, 0, 1, 1};
            SDL_FillRect(made, &corner, SDL_MapRGB(made->format, 0x12, 0x34, 0x56));
        }
        ASSERT_EQ(SDL_SaveBMP(made, r.file), 0);
        SDL_FreeSurface(made);

        SDL_Surface* loaded = load_check_bitmap(r.file);
        ASSERT_NE(loaded, nullptr) << r.file;
        // Its own format: nothing converted to the screen's.
        EXPECT_EQ(loaded->format->BitsPerPixel, r.bpp) << r.file;
        EXPECT_TRUE(loaded->flags & SDL_SRCCOLORKEY) << r.file;
        EXPECT_TRUE(loaded->flags & (SDL_RLEACCEL | SDL_RLEACCELOK)) << r.file;
        SDL_LockSurface(loaded);
        const Uint8 first = static_cast<const Uint8*>(loaded->pixels)[0];
        SDL_UnlockSurface(loaded);
        EXPECT_EQ(loaded->format->colorkey, first) << r.file;
        if (r.bpp == 8) {
            EXPECT_EQ(first, 3);  // the top-left pixel's palette index
        }
        SDL_FreeSurface(loaded);
    }
    EXPECT_EQ(load_check_bitmap("missing.bmp"), nullptr);
    write_file("not_a_bitmap.bmp", "BM but nothing else");
    EXPECT_EQ(load_check_bitmap("not_a_bitmap.bmp"), nullptr);
}

// --- draw ------------------------------------------------------------------

TEST_F(check_box_test, fill_outline_and_caption_colours_by_state) {
    block_font glyphs(3, 7);  // glyph rows are 6 tall
    copy_text_field(box->caption, sizeof box->caption, "On");
    struct row {
        int state;
        uint32_t fill, top_left, bottom_right, text;
    };
    const uint32_t w = map_color(white), y = map_color(yellow);
    const row rows[] = {
        // Normal: the edit fill, raised outline, plain caption.
        {state_normal, map_color(red), w, 0, map_color(cyan)},
        // Hovered or pressed: only the fill changes (colour entry 8).
        {state_held, map_color(green), w, 0, map_color(cyan)},
        {state_right_button, map_color(green), w, 0, map_color(cyan)},
        {state_middle_button, map_color(green), w, 0, map_color(cyan)},
        // The click pass: sunken outline and the highlighted caption too.
        {state_click, map_color(green), 0, y, map_color(magenta)},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        box->state = static_cast<int8_t>(r.state);
        EXPECT_EQ(box->draw(), 0);
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by + 10), r.fill) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx, by + 10), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by + bh), r.bottom_right) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw, by + 10), r.bottom_right) << r.state;
        // The caption starts 5 pixels right of x + width, centred in height:
        // (20 - 7) / 2 = 6 below the top.
        const int tx = bx + bw + 5, ty = by + 6;
        EXPECT_EQ(read_pixel(engine_ctx().screen, tx, ty), r.text) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, tx + text_width("On") - 1, ty + 5), r.text)
            << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, tx - 1, ty), 0x1234u) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, tx, ty - 1), 0x1234u) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, tx, ty + 6), 0x1234u) << r.state;
    }
}

TEST_F(check_box_test, the_bitmap_is_centred_keyed_above_the_fill_and_below_the_outline) {
    // What the box alone leaves at (px, py) on a screen of 0x1234.
    auto box_pixel = [](int px, int py) -> uint32_t {
        const bool top_left =
            (py == by && px >= bx && px < bx + bw) || (px == bx && py >= by && py < by + bh);
        const bool bottom_right = (py == by + bh && px >= bx && px < bx + bw) ||
                                  (px == bx + bw && py >= by && py < by + bh);
        if (top_left)
            return map_color(white);
        if (bottom_right)
            return 0;
        if (px >= bx && px < bx + bw && py >= by && py < by + bh)
            return map_color(red);
        return 0x1234;
    };
    auto on_outline = [&](int px, int py) {
        const uint32_t p = box_pixel(px, py);
        return p == map_color(white) || p == 0;
    };
    struct row {
        int w, h;  // bitmap size
        int left, top;
    };
    const row rows[] = {
        {8, 8, bx + 6, by + 6},
        {7, 9, bx + 6, by + 5},    // (20 - 7) / 2 = 6, (20 - 9) / 2 = 5
        {30, 26, bx - 5, by - 3},  // larger: overhangs every side
        {23, 23, bx - 1, by - 1},  // -3 / 2 rounds toward zero
    };
    for (const row& r : rows) {
        // Background index 3 (the key), the diagonal in index 12.
        SDL_Surface* bitmap = make_check_bitmap(r.w, r.h, 3, 12);
        SDL_SetColorKey(bitmap, SDL_SRCCOLORKEY | SDL_RLEACCEL, 3);
        box->check_bitmap = bitmap;
        box->state = state_normal;
        for (int checked = 0; checked < 2; ++checked) {
            SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
            box->checked = static_cast<uint8_t>(checked);
            box->draw();
            for (int j = -2; j < r.h + 2; ++j) {
                for (int i = -2; i < r.w + 2; ++i) {
                    const int px = r.left + i, py = r.top + j;
                    const bool in_bitmap = i >= 0 && i < r.w && j >= 0 && j < r.h;
                    const bool ink = in_bitmap && i == j && i > 0;
                    // The outline lies above the bitmap; keyed pixels show
                    // what lies below them.
                    const uint32_t expected =
                        checked && ink && !on_outline(px, py) ? grey(12) : box_pixel(px, py);
                    ASSERT_EQ(read_pixel(engine_ctx().screen, px, py), expected)
                        << r.w << "x" << r.h << " checked " << checked << " at " << i << "," << j;
                }
            }
        }
        SDL_FreeSurface(bitmap);
        box->check_bitmap = nullptr;
    }
}

TEST_F(check_box_test, draw_needs_an_existing_box_and_an_occupied_menu_slot) {
    struct row {
        int exists, menu_index, result;
    };
    const row rows[] = {{1, 0, 0}, {0, 0, 1}, {1, -1, 1}, {1, 9, 1}};
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        box->exists = static_cast<uint8_t>(r.exists);
        box->menu_index = static_cast<int8_t>(r.menu_index);
        box->state = state_normal;
        EXPECT_EQ(box->draw(), r.result);
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 5, by + 5),
                  r.result == 0 ? map_color(red) : 0u);
    }
}

TEST_F(check_box_test, a_box_at_the_ends_of_the_int_range_draws_without_overflow) {
    block_font glyphs(3, 7);
    box->check_bitmap = make_check_bitmap(8, 8, 3, 12);
    box->checked = 1;
    copy_text_field(box->caption, sizeof box->caption, "WWWWWWWWWWWWWWWWWWWW");
    const int32_t values[][4] = {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                                 {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
                                 {INT32_MAX - 3, 10, -1, INT32_MIN}};
    for (const auto& v : values) {
        box->x = v[0];
        box->y = v[1];
        box->width = v[2];
        box->height = v[3];
        EXPECT_EQ(box->draw(), 0);
        EXPECT_EQ(box->handle_event(10, 10, 1, SDL_MOUSEBUTTONUP), 0);
    }
}

}  // namespace
