// The player on a gamepad: the left stick walks at the keys' speed as far as
// it is pushed, the right stick puts the pointer on its direction beyond the
// spray's reach, the right trigger or shoulder sprays and the left ones drop
// a bomb there; the mouse's own buttons go first.
#include <math.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/gamepad.h"
#include "game_fixture.h"

namespace {

class player_pad_test : public game_test {
protected:
    void SetUp() override {
        game_test::SetUp();
        fake.start_pad();
        game.reader.start();
    }
    // The pad read as the main loop reads it once a pass.
    void read_pad() {
        set_clock(fake.clock + pad_look_interval);
        SDL_Event e;
        while (fake.poll_event(&e)) {
        }
    }
    // The record of a running game's pass as the game screen reads it (the
    // reader tells the pad that the figure walks), then the player's update.
    void walking_pass() {
        SDL_Event none;
        memset(&none, 0, sizeof none);
        game.reader.read(none, player.x, player.y, true, game.input);
        player.update();
    }
    void no_centre_offsets() {
        for (int i = 0; i < 20; ++i)
            fake.random_values.push_back(0);
    }
};

TEST_F(player_pad_test, the_left_stick_walks_as_far_as_it_is_pushed) {
    const struct {
        int raw_x;
        int raw_y;
        float vx;
        float vy;
    } cases[] = {
        {0, 0, 0, 0},
        // Inside the dead zone: standing.
        {pad_dead_zone - 1, -(pad_dead_zone - 1), 0, 0},
        // All the way: the keys' 150, less the slow-down's 5.
        {32767, 0, 145, 0},
        {-32768, 32767, -145, 145},
        // Half way past the dead zone: half the speed.
        {(32767 + pad_dead_zone) / 2, 0, 70, 0},
    };
    for (const auto& c : cases) {
        player.x = 320.0f;
        player.y = 240.0f;
        player.vx = player.vy = 0.0f;
        player.step_wait = 0;
        fake.pad_axes[pad_left_x] = c.raw_x;
        fake.pad_axes[pad_left_y] = c.raw_y;
        read_pad();
        walking_pass();
        EXPECT_NEAR(player.vx, c.vx, 0.01f) << c.raw_x << "," << c.raw_y;
        EXPECT_NEAR(player.vy, c.vy, 0.01f) << c.raw_x << "," << c.raw_y;
        EXPECT_NEAR(player.x, 320.0f + c.vx * 0.02f, 0.01f);
        EXPECT_NEAR(player.y, 240.0f + c.vy * 0.02f, 0.01f);
    }
    // While it walks, the stick does not move the pointer as in the menus.
    EXPECT_EQ(engine_ctx().game_pad.has_pointer(), 0);
}

TEST_F(player_pad_test, the_right_stick_puts_the_pointer_on_its_direction) {
    const struct {
        float px;
        float py;
        int raw_x;
        int raw_y;
        int want_x;
        int want_y;
    } cases[] = {
        {320, 240, 32767, 0, 440, 240},
        {320, 240, 0, -32768, 320, 120},
        {320, 240, -20000, 20000, 235, 324},
        // Near an edge the pointer stays on the picture.
        {600, 240, 32767, 0, 639, 240},
    };
    for (const auto& c : cases) {
        player.x = c.px;
        player.y = c.py;
        fake.pad_axes[pad_right_x] = c.raw_x;
        fake.pad_axes[pad_right_y] = c.raw_y;
        read_pad();
        update_player();
        int mx = 0;
        int my = 0;
        fake.mouse_state(&mx, &my);
        EXPECT_EQ(mx, c.want_x) << c.raw_x << "," << c.raw_y;
        EXPECT_EQ(my, c.want_y) << c.raw_x << "," << c.raw_y;
        // The figure faces it.
        EXPECT_EQ(direction_frame(player.x, player.y, mx, my),
                  direction_frame(player.x, player.y, c.want_x, c.want_y));
    }
    // Let go, the pointer stays where it aimed last.
    fake.pad_axes[pad_right_x] = fake.pad_axes[pad_right_y] = 0;
    read_pad();
    update_player();
    int mx = 0;
    fake.mouse_state(&mx, nullptr);
    EXPECT_EQ(mx, 639);
}

TEST_F(player_pad_test, triggers_and_shoulders_spray_and_bomb_at_the_aimed_pointer) {
    const struct {
        pad_axis trigger;     // pad_axis_count: none
        pad_button shoulder;  // pad_button_count: none
        int shots;
        int blasts;
    } cases[] = {
        {pad_right_trigger, pad_button_count, 10, 0},
        {pad_axis_count, pad_right_shoulder, 10, 0},
        {pad_left_trigger, pad_button_count, 0, 1},
        {pad_axis_count, pad_left_shoulder, 0, 1},
        // Both at once fire nothing, as both mouse buttons do not.
        {pad_right_trigger, pad_left_shoulder, 0, 0},
    };
    for (const auto& c : cases) {
        game.clear();
        player.x = 320.0f;
        player.y = 240.0f;
        player.bombs = 3;
        player.next_fire_time = 0;
        memset(fake.pad_axes, 0, sizeof fake.pad_axes);
        fake.pad_axes[pad_right_x] = 32767;
        memset(fake.pad_buttons, 0, sizeof fake.pad_buttons);
        if (c.trigger != pad_axis_count)
            fake.pad_axes[c.trigger] = 32767;
        if (c.shoulder != pad_button_count)
            fake.pad_buttons[c.shoulder] = 1;
        no_centre_offsets();
        read_pad();
        update_player();
        EXPECT_EQ(count_kind(kind_moving), c.shots) << c.trigger << "/" << c.shoulder;
        EXPECT_EQ(player.bombs, 3 - c.blasts) << c.trigger << "/" << c.shoulder;
        set_clock(fake.clock + 1000);
    }
    // The shots start at the aimed pointer, 120 pixels right of the figure.
    game.clear();
    player.next_fire_time = 0;
    fake.pad_axes[pad_left_trigger] = 0;
    fake.pad_axes[pad_right_trigger] = 32767;
    memset(fake.pad_buttons, 0, sizeof fake.pad_buttons);
    no_centre_offsets();
    read_pad();
    update_player();
    ASSERT_NE(game.ring, nullptr);
    int seen = 0;
    for (entity* e = game.ring->next;; e = e->next) {
        if (e->kind == kind_moving) {
            ++seen;
            EXPECT_NEAR(e->x, 440.0f, 3.0f);
            EXPECT_NEAR(e->y, 240.0f, 3.0f);
        }
        if (e == game.ring)
            break;
    }
    EXPECT_EQ(seen, 10);
}

}  // namespace
