// The gamepad through the seam's fake pad: the dead zone, the pointer that
// the left stick moves and the clicks and Escape of its buttons as events,
// the mouse taking the pointer back, the pad's events and the window's in
// the order they happened, a pad plugged in later, one pulled out and
// plugged back, and a machine without joystick support.
#include "engine/gamepad.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/current_context.h"
#include "fake_platform.h"

namespace {

// Runs the program's polls for `ms` of the fake clock, 10 ms a poll (one
// look of the pad each), and returns every event they gave.
std::vector<SDL_Event> poll_for(fake_platform& fake, uint32_t ms) {
    std::vector<SDL_Event> seen;
    const uint32_t end = fake.clock + ms;
    while (fake.clock < end) {
        fake.clock += pad_look_interval;
        SDL_Event e;
        while (fake.poll_event(&e))
            seen.push_back(e);
    }
    return seen;
}

int count_of(const std::vector<SDL_Event>& events, uint8_t type) {
    int n = 0;
    for (const SDL_Event& e : events)
        n += e.type == type;
    return n;
}

TEST(gamepad, sticks_read_zero_inside_the_dead_zone_and_scale_to_one_beyond) {
    fake_platform fake;
    fake.start_pad();
    const struct {
        int raw;
        float value;
    } cases[] = {
        {0, 0.0f},
        {pad_dead_zone - 1, 0.0f},
        {-(pad_dead_zone - 1), 0.0f},
        {32767, 1.0f},
        {-32768, -1.0f},
        {pad_dead_zone, 0.0f},
        {(32767 + pad_dead_zone) / 2, 0.5f},
    };
    for (const auto& c : cases) {
        fake.pad_axes[pad_left_x] = c.raw;
        poll_for(fake, pad_look_interval);
        EXPECT_NEAR(engine_ctx().game_pad.stick(pad_left_x), c.value, 0.001f) << c.raw;
    }
}

TEST(gamepad, the_left_stick_moves_the_pointer_at_its_speed_and_the_mouse_takes_it_back) {
    fake_platform fake;
    fake.mouse_x = 100;
    fake.mouse_y = 200;
    fake.start_pad();
    // At rest (a little off centre, inside the dead zone) nothing moves.
    fake.pad_axes[pad_left_x] = 3000;
    fake.pad_axes[pad_left_y] = -3000;
    EXPECT_TRUE(poll_for(fake, 500).empty());
    EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 0);

    // Full right for one second: from where the mouse points, at the
    // pointer's speed, one motion event per change.
    fake.pad_axes[pad_left_x] = 32767;
    fake.pad_axes[pad_left_y] = 0;
    const std::vector<SDL_Event> moves = poll_for(fake, 1000);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(count_of(moves, SDL_MOUSEMOTION), static_cast<int>(moves.size()));
    EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 1);
    EXPECT_NEAR(engine_ctx().game_pad.pointer_x(), 100 + pad_pointer_speed, 6);
    EXPECT_EQ(moves.back().motion.x, engine_ctx().game_pad.pointer_x());
    EXPECT_EQ(moves.back().motion.y, 200);
    int x = 0;
    int y = 0;
    fake.mouse_state(&x, &y);
    EXPECT_EQ(x, engine_ctx().game_pad.pointer_x());
    EXPECT_EQ(y, 200);

    // Held against the edge it stops at the picture's last column.
    poll_for(fake, 1000);
    EXPECT_EQ(engine_ctx().game_pad.pointer_x(), 639);

    // The mouse moves: its position counts again.
    fake.pad_axes[pad_left_x] = 0;
    fake.push_mouse_motion(30, 40, 0);
    fake.mouse_x = 30;
    fake.mouse_y = 40;
    poll_for(fake, 20);
    EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 0);
    fake.mouse_state(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST(gamepad, a_and_start_click_where_the_pointer_is_and_b_is_escape) {
    fake_platform fake;
    fake.mouse_x = 300;
    fake.mouse_y = 250;
    fake.start_pad();
    const struct {
        pad_button button;
        uint8_t down;
        uint8_t up;
    } cases[] = {
        {pad_a, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
        {pad_start, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
        {pad_b, SDL_KEYDOWN, SDL_KEYUP},
        // Others make no event in the menus.
        {pad_x, 0, 0},
        {pad_right_shoulder, 0, 0},
    };
    for (const auto& c : cases) {
        fake.pad_buttons[c.button] = 1;
        const std::vector<SDL_Event> pressed = poll_for(fake, 100);
        fake.pad_buttons[c.button] = 0;
        const std::vector<SDL_Event> released = poll_for(fake, 100);
        if (c.down == 0) {
            EXPECT_TRUE(pressed.empty()) << c.button;
            EXPECT_TRUE(released.empty()) << c.button;
            continue;
        }
        // One event for the press, however long held, one for the release.
        ASSERT_EQ(pressed.size(), 1u) << c.button;
        ASSERT_EQ(released.size(), 1u) << c.button;
        EXPECT_EQ(pressed[0].type, c.down);
        EXPECT_EQ(released[0].type, c.up);
        if (c.down == SDL_KEYDOWN) {
            EXPECT_EQ(pressed[0].key.keysym.sym, SDLK_ESCAPE);
            EXPECT_EQ(released[0].key.keysym.sym, SDLK_ESCAPE);
        } else {
            EXPECT_EQ(pressed[0].button.button, SDL_BUTTON_LEFT);
            EXPECT_EQ(pressed[0].button.x, 300);
            EXPECT_EQ(pressed[0].button.y, 250);
            EXPECT_EQ(released[0].button.x, 300);
        }
    }
}

TEST(gamepad, a_pad_plugged_in_later_is_found_and_one_pulled_out_stops_nothing) {
    fake_platform fake;
    fake.start_pad(false);
    EXPECT_EQ(engine_ctx().game_pad.is_open(), 0);
    // Looked for again every two seconds while none is open, not sooner.
    poll_for(fake, pad_rescan_interval - 20);
    EXPECT_EQ(fake.pad_rescans, 0);
    poll_for(fake, 40);
    EXPECT_EQ(fake.pad_rescans, 1);
    poll_for(fake, pad_rescan_interval);
    EXPECT_EQ(fake.pad_rescans, 2);

    fake.pad_plugged = true;
    fake.pad_buttons[pad_b] = 1;
    const std::vector<SDL_Event> after_plug = poll_for(fake, pad_rescan_interval);
    EXPECT_EQ(fake.pad_rescans, 3);
    EXPECT_EQ(engine_ctx().game_pad.is_open(), 1);
    ASSERT_EQ(after_plug.size(), 1u);
    EXPECT_EQ(after_plug[0].key.keysym.sym, SDLK_ESCAPE);
    // While it is open it is not looked for again.
    poll_for(fake, 3 * pad_rescan_interval);
    EXPECT_EQ(fake.pad_rescans, 3);

    // Pulled out with B held and the stick pushed: the pad reads at rest
    // (B let go), the pointer stops, and keys and the mouse go on working.
    fake.pad_axes[pad_left_x] = 32767;
    poll_for(fake, 100);
    fake.pad_plugged = false;
    const std::vector<SDL_Event> after_pull = poll_for(fake, 100);
    const int x = engine_ctx().game_pad.pointer_x();
    ASSERT_FALSE(after_pull.empty());
    EXPECT_EQ(after_pull.back().type, SDL_KEYUP);
    fake.push_key_down(SDLK_a, 'a');
    const std::vector<SDL_Event> later = poll_for(fake, 500);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].key.keysym.sym, SDLK_a);
    EXPECT_EQ(engine_ctx().game_pad.pointer_x(), x);
}

TEST(gamepad, a_mouse_click_takes_the_pointer_back_without_a_move) {
    fake_platform fake;
    fake.mouse_x = 300;
    fake.mouse_y = 200;
    fake.start_pad();
    fake.pad_axes[pad_left_x] = 32767;
    poll_for(fake, 200);
    fake.pad_axes[pad_left_x] = 0;
    ASSERT_EQ(engine_ctx().game_pad.has_pointer(), 1);
    ASSERT_GT(engine_ctx().game_pad.pointer_x(), 350);

    // The mouse, still where it was, clicks: its press counts where it is.
    fake.mouse_buttons = SDL_BUTTON_LMASK;
    fake.push_mouse_down(300, 200, SDL_BUTTON_LEFT);
    const std::vector<SDL_Event> seen = poll_for(fake, 20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 0);
    int x = 0;
    int y = 0;
    EXPECT_EQ(fake.mouse_state(&x, &y), SDL_BUTTON_LMASK);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
}

TEST(gamepad, the_window_events_and_the_pad_events_come_in_the_order_they_happened) {
    fake_platform fake;
    fake.mouse_x = 200;
    fake.mouse_y = 100;
    fake.start_pad();
    // The stick held over makes a motion at every look of the pad.
    fake.pad_axes[pad_left_x] = 32767;
    // A click and a key that came before the first look.
    fake.push_mouse_down(200, 100, SDL_BUTTON_LEFT);
    fake.push_key_down(SDLK_a, 'a');
    // One poll a pass, as the menus take events; the button is let go after
    // the pad's third look.
    std::vector<uint8_t> order;
    for (int pass = 0; pass < 7; ++pass) {
        fake.clock += pad_look_interval;
        SDL_Event e;
        if (fake.poll_event(&e))
            order.push_back(e.type);
        if (pass == 2)
            fake.push_mouse_up(200, 100, SDL_BUTTON_LEFT);
    }
    const std::vector<uint8_t> expected = {
        SDL_MOUSEBUTTONDOWN, SDL_KEYDOWN,       SDL_MOUSEMOTION, SDL_MOUSEMOTION,
        SDL_MOUSEMOTION,     SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION,
    };
    EXPECT_EQ(order, expected);
}

TEST(gamepad, a_pad_pulled_out_is_closed_its_state_dropped_and_found_again_when_back) {
    // Classic SDL 1.2 keeps a pulled-out pad's last state, and the kernel's
    // list tells that it left; sdl12-compat reads it at rest, and it may
    // stay counted (its name is not the kernel's). Either way the pad is
    // closed and nothing stays held.
    const struct {
        const char* runtime;
        bool keeps_state;
        bool gone_unseen;
        uint32_t noticed_within;  // ms after the unplug
    } cases[] = {
        {"classic", true, false, pad_presence_interval + pad_look_interval},
        {"compat, listed", false, false, pad_presence_interval + pad_look_interval},
        {"compat, unseen", false, true, pad_rescan_interval + 2 * pad_look_interval},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime);
        fake_platform fake;
        fake.pad_keeps_state_when_pulled = c.keeps_state;
        fake.pad_gone_unseen = c.gone_unseen;
        fake.mouse_x = 100;
        fake.mouse_y = 100;
        fake.start_pad();
        // Held at the unplug: the spray's trigger, B and the left stick.
        fake.pad_axes[pad_right_trigger] = 32767;
        fake.pad_axes[pad_left_x] = 32767;
        fake.pad_buttons[pad_b] = 1;
        const std::vector<SDL_Event> held = poll_for(fake, 100);
        ASSERT_EQ(engine_ctx().game_pad.fire_buttons(), SDL_BUTTON_LMASK);
        ASSERT_EQ(engine_ctx().game_pad.has_pointer(), 1);
        ASSERT_EQ(count_of(held, SDL_KEYDOWN), 1);

        fake.pad_plugged = false;
        const std::vector<SDL_Event> pulled = poll_for(fake, c.noticed_within);
        EXPECT_EQ(engine_ctx().game_pad.is_open(), 0);
        EXPECT_EQ(engine_ctx().game_pad.fire_buttons(), 0);
        EXPECT_EQ(engine_ctx().game_pad.held(pad_b), 0);
        EXPECT_EQ(engine_ctx().game_pad.stick(pad_left_x), 0.0f);
        EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 0) << "the mouse has it again";
        EXPECT_EQ(count_of(pulled, SDL_KEYUP), 1) << "the menus see B let go";
        const int rescans = fake.pad_rescans;
        EXPECT_TRUE(poll_for(fake, pad_rescan_interval - 2 * pad_presence_interval).empty());

        // Plugged back in with B pressed: found at the next look for pads.
        fake.pad_plugged = true;
        for (int& axis : fake.pad_axes)
            axis = 0;
        fake.pad_buttons[pad_b] = 1;
        const std::vector<SDL_Event> back = poll_for(fake, 3 * pad_presence_interval);
        EXPECT_EQ(fake.pad_rescans, rescans + 1);
        EXPECT_EQ(engine_ctx().game_pad.is_open(), 1);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].type, SDL_KEYDOWN);
        EXPECT_EQ(back[0].key.keysym.sym, SDLK_ESCAPE);
        fake.pad_axes[pad_right_trigger] = 32767;
        poll_for(fake, pad_look_interval);
        EXPECT_EQ(engine_ctx().game_pad.fire_buttons(), SDL_BUTTON_LMASK);
    }
}

TEST(gamepad, a_pad_left_at_rest_is_opened_afresh_and_answers_at_once) {
    fake_platform fake;
    fake.start_pad();
    // In use (the stick pushed) it is never reopened.
    fake.pad_axes[pad_left_y] = 32767;
    poll_for(fake, 3 * pad_rescan_interval);
    EXPECT_EQ(fake.pad_rescans, 0);
    // At rest, every pad_rescan_interval, without a break in its service.
    fake.pad_axes[pad_left_y] = 0;
    EXPECT_TRUE(poll_for(fake, 2 * pad_rescan_interval + 2 * pad_look_interval).empty());
    EXPECT_EQ(fake.pad_rescans, 2);
    EXPECT_EQ(engine_ctx().game_pad.is_open(), 1);
    fake.pad_buttons[pad_b] = 1;
    const std::vector<SDL_Event> pressed = poll_for(fake, pad_look_interval);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].key.keysym.sym, SDLK_ESCAPE);
}

TEST(gamepad, without_joystick_support_there_is_no_pad_and_no_search) {
    fake_platform fake;
    fake.pad_support = false;
    fake.pad_plugged = true;
    fake.start_pad();
    fake.pad_buttons[pad_b] = 1;
    fake.push_key_down(SDLK_RETURN, 13);
    const std::vector<SDL_Event> seen = poll_for(fake, 3 * pad_rescan_interval);
    EXPECT_EQ(engine_ctx().game_pad.is_open(), 0);
    EXPECT_EQ(fake.pad_rescans, 0);
    EXPECT_EQ(fake.pad_updates, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key.keysym.sym, SDLK_RETURN);
}

}  // namespace
