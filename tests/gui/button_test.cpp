// The button: its state rules, the click that takes one pass, firing with the
// click sound, and how it draws itself.
#include <string.h>

#include <vector>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/gamepad.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

class button_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        owner = add_menu(0, "[main_menu]");
        b = add_button(1, 0, bx, by, bw, bh, "bt");
    }

    static const int bx = 100, by = 200, bw = 50, bh = 20;
    menu* owner = nullptr;
    button* b = nullptr;
};

// --- handle_event ----------------------------------------------------------

TEST_F(button_test, state_by_button_byte_event_type_and_pointer) {
    struct row {
        int button_byte;
        int type;
        int inside;  // the state inside; outside it is always 4
    };
    const row rows[] = {
        {1, SDL_MOUSEBUTTONUP, state_click},
        {1, SDL_MOUSEBUTTONDOWN, state_held},
        {1, SDL_MOUSEMOTION, state_held},  // left held during a motion
        {1, SDL_NOEVENT, state_held},      // the pass after the click
        {1, SDL_KEYDOWN, state_held},
        {2, SDL_MOUSEBUTTONUP, state_middle_button},
        {2, SDL_MOUSEBUTTONDOWN, state_middle_button},
        {3, SDL_MOUSEBUTTONUP, state_right_button},
        {3, SDL_MOUSEMOTION, state_right_button},  // left and middle held
        {0, SDL_MOUSEMOTION, state_normal},        // no hover look
        {0, SDL_MOUSEBUTTONUP, state_normal},
        {4, SDL_MOUSEBUTTONUP, state_held},  // wheel, or right held during a motion
        {4, SDL_MOUSEMOTION, state_held},
        {5, SDL_MOUSEBUTTONDOWN, state_held},
        {7, SDL_MOUSEMOTION, state_held},
    };
    // Both far edges count as inside; one pixel beyond does not.
    const int inside[][2] = {
        {bx, by}, {bx + bw, by + bh}, {bx + bw, by}, {bx, by + bh}, {bx + 25, by + 10}};
    const int outside[][2] = {
        {bx - 1, by}, {bx + bw + 1, by + 10}, {bx + 10, by - 1}, {bx + 10, by + bh + 1}, {0, 0}};
    for (const row& r : rows) {
        for (const auto& p : inside) {
            b->state = 99;
            EXPECT_EQ(b->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(b->state, r.inside)
                << "byte " << r.button_byte << " type " << r.type << " at " << p[0] << "," << p[1];
        }
        for (const auto& p : outside) {
            b->state = 99;
            EXPECT_EQ(b->handle_event(p[0], p[1], r.button_byte, r.type), 0);
            EXPECT_EQ(b->state, state_normal)
                << "byte " << r.button_byte << " type " << r.type << " at " << p[0] << "," << p[1];
        }
    }
}

TEST_F(button_test, a_hidden_menu_or_a_removed_button_ignores_events) {
    owner->visible = 0;
    b->state = state_held;
    EXPECT_EQ(b->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1);
    EXPECT_EQ(b->state, state_held);

    owner->visible = 1;
    b->exists = 0;
    EXPECT_EQ(b->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1);
    EXPECT_EQ(b->state, state_held);

    b->exists = 1;
    b->menu_index = 5;  // no menu there
    std::string err =
        stderr_of([&] { EXPECT_EQ(b->handle_event(bx + 1, by + 1, 1, SDL_MOUSEBUTTONUP), -1); });
    EXPECT_EQ(err, "ERROR: Trying to use non-existing menu [5]\n");
}

// --- clicks through the passes of the loop ----------------------------------

TEST_F(button_test, a_click_fires_in_the_pass_of_the_release_only) {
    struct step {
        SDL_Event event;  // type 0: a pass without an event
        int state;
        size_t fired;  // calls of the bound function so far
    };
    SDL_Event none;
    memset(&none, 0, sizeof none);
    const int ix = bx + 10, iy = by + 10;  // inside
    const int ox = 10, oy = 10;            // outside
    const std::vector<std::vector<step>> scenarios = {
        // Press and release inside; then passes without events; then a motion
        // without a button brings it back to normal.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 1, 1), state_held, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0), state_click, 1},
         {none, state_held, 1},
         {none, state_held, 1},
         {mouse_event(SDL_MOUSEMOTION, ix, iy, 0, 0), state_normal, 1}},
        // Pressed outside, dragged onto the button, released there: fires.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ox, oy, 1, 1), state_normal, 0},
         {mouse_event(SDL_MOUSEMOTION, ix, iy, 1, 0), state_held, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 1, 0), state_click, 1}},
        // Pressed on it, released outside: does not fire.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 1, 1), state_held, 0},
         {mouse_event(SDL_MOUSEMOTION, ox, oy, 1, 0), state_normal, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ox, oy, 1, 0), state_normal, 0}},
        // Right and middle clicks do not fire.
        {{mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 3, 1), state_right_button, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 3, 0), state_right_button, 0},
         {mouse_event(SDL_MOUSEBUTTONDOWN, ix, iy, 2, 1), state_middle_button, 0},
         {mouse_event(SDL_MOUSEBUTTONUP, ix, iy, 2, 0), state_middle_button, 0}},
        // The release on the far corner still counts.
        {{mouse_event(SDL_MOUSEBUTTONUP, bx + bw, by + bh, 1, 0), state_click, 1}},
    };
    b->bound_function = record_one;
    for (size_t s = 0; s < scenarios.size(); ++s) {
        bound_calls.clear();
        b->state = state_normal;
        engine_ctx().current_event = none;
        for (size_t i = 0; i < scenarios[s].size(); ++i) {
            const step& st = scenarios[s][i];
            if (st.event.type == SDL_NOEVENT) {
                empty_pass();
            } else {
                pass(st.event);
            }
            EXPECT_EQ(b->state, st.state) << "scenario " << s << " step " << i;
            EXPECT_EQ(bound_calls.size(), st.fired) << "scenario " << s << " step " << i;
        }
    }
    for (const bound_call& c : bound_calls) {
        EXPECT_EQ(c.a, 0);
        EXPECT_EQ(c.b, 0);
        EXPECT_EQ(c.c, 0);
        EXPECT_EQ(c.d, 0);
    }
}

Mix_Chunk test_click;  // never played for real: the fake mixer only records it
size_t plays_seen_by_function = 99;
fake_platform* current_fake = nullptr;
int note_plays(int32_t, int32_t, int32_t, intptr_t) {
    plays_seen_by_function = current_fake->plays.size();
    return 0;
}

TEST_F(button_test, the_function_runs_before_the_click_sound_on_channel_0) {
    engine_ctx().audio_ok = 1;
    engine_ctx().click_sound = &test_click;
    current_fake = &fake;
    b->bound_function = note_plays;
    fake.push_mouse_down(bx + 5, by + 5, 1);
    fake.push_mouse_up(bx + 5, by + 5, 1);
    fake.push_mouse_up(bx + 5, by + 5, 1);  // a second click restarts the sound
    fake.push_quit();

    gui_ctx().gui.run_event_loop();

    EXPECT_EQ(plays_seen_by_function, 1u);
    ASSERT_EQ(fake.plays.size(), 2u);
    for (const fake_platform::play_record& p : fake.plays) {
        EXPECT_EQ(p.channel, 0);
        EXPECT_EQ(p.chunk, &test_click);
        EXPECT_EQ(p.loops, 0);
    }
}

// The gamepad in a menu: the left stick walks the pointer from where the
// mouse was onto the button, A clicks it, B comes as Escape.
TEST_F(button_test, a_gamepad_walks_the_pointer_onto_the_button_and_a_clicks_it) {
    b->bound_function = record_one;
    fake.mouse_x = 20;
    fake.mouse_y = by + 10;
    fake.start_pad();
    fake.pad_axes[pad_left_x] = 32767;
    int passes = 0;
    int x = 0;
    for (; passes < 200; ++passes) {
        fake.clock += pad_look_interval;
        gui_ctx().gui.run_pass();
        fake.mouse_state(&x, nullptr);
        if (x >= bx + 10)
            break;
        // Walking over the menu clicks nothing.
        ASSERT_TRUE(bound_calls.empty());
    }
    ASSERT_LT(passes, 200) << "the pointer never reached the button";
    fake.pad_axes[pad_left_x] = 0;
    fake.pad_buttons[pad_a] = 1;
    for (int i = 0; i < 3; ++i) {
        fake.clock += pad_look_interval;
        gui_ctx().gui.run_pass();
    }
    EXPECT_TRUE(bound_calls.empty()) << "fires on the release, not the press";
    fake.pad_buttons[pad_a] = 0;
    fake.pad_buttons[pad_b] = 1;
    bool escape_seen = false;
    for (int i = 0; i < 3; ++i) {
        fake.clock += pad_look_interval;
        gui_ctx().gui.run_pass();
        escape_seen |= engine_ctx().current_event.type == SDL_KEYDOWN &&
                       engine_ctx().current_event.key.keysym.sym == SDLK_ESCAPE;
    }
    EXPECT_EQ(bound_calls.size(), 1u);
    EXPECT_TRUE(escape_seen);
}

TEST_F(button_test, fire_plays_only_in_the_click_state_and_only_with_audio_and_a_sound) {
    struct row {
        int state;
        int audio;
        bool sound_loaded;
        bool bound;
        size_t plays, calls;
    };
    const row rows[] = {
        {state_click, 1, true, true, 1, 1},
        {state_click, 1, true, false, 1, 0},  // no bound function: still clicks
        {state_click, 0, true, true, 0, 1},   // silent without audio
        {state_click, 1, false, true, 0, 1},  // or without the sound
        {state_held, 1, true, true, 0, 0},
        {state_normal, 1, true, true, 0, 0},
        {state_right_button, 1, true, true, 0, 0},
    };
    for (const row& r : rows) {
        fake.plays.clear();
        bound_calls.clear();
        engine_ctx().audio_ok = r.audio;
        engine_ctx().click_sound = r.sound_loaded ? &test_click : nullptr;
        b->bound_function = r.bound ? record_one : nullptr;
        b->state = static_cast<int8_t>(r.state);
        EXPECT_EQ(b->fire(), 0);
        EXPECT_EQ(fake.plays.size(), r.plays) << "state " << r.state << " audio " << r.audio;
        EXPECT_EQ(bound_calls.size(), r.calls) << "state " << r.state;
    }
}

// --- draw ------------------------------------------------------------------

using namespace paint;

uint32_t pixel_of(const rgba_color& c) {
    return map_color(c);
}

TEST_F(button_test, draw_fills_and_bevels_in_the_menu_colours_by_highlight) {
    owner->colors[menu::bk_color] = red;
    owner->colors[menu::bk_high_color] = green;
    owner->colors[menu::line_color] = white;
    owner->colors[menu::line_high_color] = yellow;
    struct row {
        int state;
        uint32_t fill, top_left, bottom_right;
    };
    const row rows[] = {
        // Normal: raised (top and left in the colour, bottom and right black).
        {state_normal, pixel_of(red), pixel_of(white), 0},
        // Any other state is highlighted and sunken.
        {state_held, pixel_of(green), 0, pixel_of(yellow)},
        {state_click, pixel_of(green), 0, pixel_of(yellow)},
        {state_right_button, pixel_of(green), 0, pixel_of(yellow)},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        b->state = static_cast<int8_t>(r.state);
        EXPECT_EQ(b->draw(), 0);
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by + 10), r.fill) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw - 1, by + bh - 1), r.fill) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx, by + 10), r.top_left) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by + bh), r.bottom_right) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw, by + 10), r.bottom_right) << r.state;
        // The outline's far corner stays undrawn; nothing lies beyond it.
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw, by + bh), 0x1234u) << r.state;
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + bw + 1, by + 10), 0x1234u) << r.state;
    }
}

TEST_F(button_test, a_texture_replaces_the_fill_and_moves_by_a_pixel_when_pressed) {
    SDL_Surface* texture = make_surface(30, 30, 16);
    for (int ty = 0; ty < 30; ++ty) {
        for (int tx = 0; tx < 30; ++tx) {
            static_cast<Uint16*>(texture->pixels)[ty * texture->pitch / 2 + tx] =
                static_cast<Uint16>(1000 + ty * 30 + tx);
        }
    }
    owner->back_img = texture;            // the menu owns it from here
    owner->colors[menu::bk_color] = red;  // not used while there is a texture
    owner->colors[menu::bk_high_color] = red;
    b->width = 20;
    b->height = 10;
    for (int high = 0; high < 2; ++high) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
        b->state = high ? state_held : state_normal;
        b->draw();
        const int from = high ? 0 : 1;
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 20; ++i) {
                ASSERT_EQ(read_pixel(engine_ctx().screen, bx + i, by + j),
                          1000u + (from + j) * 30 + from + i)
                    << "high " << high << " at " << i << "," << j;
            }
        }
    }

    // A texture smaller than the button leaves the rest of the button alone.
    b->width = 40;
    b->height = 40;
    b->state = state_normal;
    SDL_FillRect(engine_ctx().screen, nullptr, 0x1234);
    b->draw();
    EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 28, by + 28), 1000u + 29 * 30 + 29);
    EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 29, by + 10), 0x1234u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 10, by + 29), 0x1234u);
}

TEST_F(button_test, the_caption_is_centred_and_moves_with_the_highlight) {
    block_font glyphs(4, 9);  // "AB" is 8 wide; glyph rows are 8 tall
    owner->colors[menu::bk_color] = red;
    owner->colors[menu::bk_high_color] = red;
    owner->colors[menu::text_color] = blue;
    owner->colors[menu::text_high_color] = green;
    struct row {
        int width, height, state;
        const char* caption;
        int text_x, text_y;  // top-left pixel of the first glyph
        rgba_color color;
    };
    const row rows[] = {
        {41, 21, state_normal, "AB", bx + 16, by + 6, blue},
        {41, 21, state_held, "AB", bx + 17, by + 7, green},
        // Wider than the button: the offset is negative and rounds toward zero.
        {21, 21, state_normal, "AAAAAAAAAAAAAAAA", bx - 21, by + 6, blue},
        {21, 5, state_normal, "AB", bx + 6, by - 2, blue},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        b->width = r.width;
        b->height = r.height;
        b->state = static_cast<int8_t>(r.state);
        copy_text_field(b->caption, sizeof b->caption, r.caption);
        const int tw = text_width(r.caption);
        b->draw();
        const uint32_t ink = pixel_of(r.color);
        EXPECT_EQ(read_pixel(engine_ctx().screen, r.text_x, r.text_y), ink)
            << r.caption << " " << r.width;
        EXPECT_EQ(read_pixel(engine_ctx().screen, r.text_x + tw - 1, r.text_y + 7), ink)
            << r.caption;
        EXPECT_NE(read_pixel(engine_ctx().screen, r.text_x - 1, r.text_y), ink) << r.caption;
        EXPECT_NE(read_pixel(engine_ctx().screen, r.text_x + tw, r.text_y), ink) << r.caption;
        EXPECT_NE(read_pixel(engine_ctx().screen, r.text_x, r.text_y - 1), ink) << r.caption;
        EXPECT_NE(read_pixel(engine_ctx().screen, r.text_x, r.text_y + 8), ink) << r.caption;
    }
}

TEST_F(button_test, a_button_at_the_ends_of_the_int_range_draws_what_is_on_screen) {
    // Script values at the int limits: the caption's pen position lies far
    // off the screen and must not overflow the font's pen (sanitizer build).
    block_font glyphs(4, 9);
    owner->colors[menu::bk_color] = red;
    owner->colors[menu::text_color] = blue;
    copy_text_field(b->caption, sizeof b->caption,
                    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    struct row {
        int32_t x, y, width, height;
    };
    const row rows[] = {
        {INT32_MAX, 10, INT32_MAX, 20},
        {INT32_MIN, 10, INT32_MIN, 20},
        {10, INT32_MAX, 20, INT32_MAX},
        {INT32_MAX - 5, INT32_MIN + 5, -1, -1},
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        b->x = r.x;
        b->y = r.y;
        b->width = r.width;
        b->height = r.height;
        b->state = state_normal;
        EXPECT_EQ(b->draw(), 0);
        // The caption lies far off the screen: none of its ink shows.
        const uint32_t ink = pixel_of(blue);
        for (int py = 0; py < engine_ctx().screen->h; py += 3) {
            for (int px = 0; px < engine_ctx().screen->w; px += 3)
                ASSERT_NE(read_pixel(engine_ctx().screen, px, py), ink) << r.x << "," << r.y;
        }
        EXPECT_EQ(b->handle_event(10, 10, 1, SDL_MOUSEBUTTONUP), 0);
    }
}

TEST_F(button_test, draw_needs_an_existing_button_and_an_occupied_menu_slot) {
    owner->colors[menu::bk_color] = red;
    struct row {
        int exists;
        int menu_index;
        int result;
        const char* err;
    };
    const row rows[] = {
        {1, 0, 0, ""},
        {0, 0, 1, ""},
        {1, -1, 1, ""},
        {1, 7, 1, ""},  // empty slot: no lookup, no message
        {1, 1, 1, "ERROR: Trying to use non-existing menu [1]\n"},  // slot of a button
    };
    for (const row& r : rows) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        b->exists = static_cast<uint8_t>(r.exists);
        b->menu_index = static_cast<int8_t>(r.menu_index);
        int result = -5;
        std::string err = stderr_of([&] { result = b->draw(); });
        EXPECT_EQ(result, r.result) << r.exists << " " << r.menu_index;
        EXPECT_EQ(err, r.err);
        EXPECT_EQ(read_pixel(engine_ctx().screen, bx + 5, by + 5),
                  r.result == 0 ? pixel_of(red) : 0u);
    }
}

}  // namespace
