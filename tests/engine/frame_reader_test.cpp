// The record a game pass reads: its event, the walking keys, the pointer
// clamped into the picture, the buttons, the gamepad's reading, and the game
// clock that steps by the ticks between passes, never more than 100 ms.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/frame_reader.h"
#include "fake_platform.h"

namespace {

// The fake platform with a gamepad reading of the test's choosing, which
// notes where the figure was said to be.
class pad_platform : public fake_platform {
public:
    pad_play_reading pad_play(float figure_x, float figure_y) override {
        asked_x.push_back(figure_x);
        asked_y.push_back(figure_y);
        // The pad's aim moves the pointer before the mouse is read.
        if (aim_to_x >= 0) {
            mouse_x = aim_to_x;
            mouse_y = aim_to_y;
        }
        return reading;
    }
    pad_play_reading reading;
    int aim_to_x = -1;
    int aim_to_y = -1;
    std::vector<float> asked_x;
    std::vector<float> asked_y;
};

SDL_Event none() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    return e;
}

SDL_Event focus(uint8_t gain, uint8_t state) {
    SDL_Event e = none();
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

struct event_case {
    const char* name;
    SDL_Event event;
    frame_event expected;
};
void PrintTo(const event_case& c, std::ostream* os) {
    *os << c.name;
}
class frame_events : public ::testing::TestWithParam<event_case> {};

TEST_P(frame_events, an_sdl_event_means_one_thing_to_a_pass) {
    EXPECT_EQ(frame_event_of(GetParam().event), GetParam().expected);
}

SDL_Event joy_button() {
    SDL_Event e = none();
    e.type = SDL_JOYBUTTONDOWN;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    cases, frame_events,
    ::testing::Values(
        event_case{"nothing", none(), frame_event_none},
        event_case{"p", key_event(SDLK_p), frame_event_pause_key},
        event_case{"escape", key_event(SDLK_ESCAPE, 27), frame_event_escape},
        event_case{"another_key", key_event(SDLK_w, 'w'), frame_event_press},
        event_case{"mouse_button", mouse_event(SDL_MOUSEBUTTONDOWN, 5, 5, 1, SDL_PRESSED),
                   frame_event_press},
        event_case{"mouse_release", mouse_event(SDL_MOUSEBUTTONUP, 5, 5, 1, SDL_RELEASED),
                   frame_event_none},
        event_case{"mouse_motion", mouse_event(SDL_MOUSEMOTION, 5, 5, 1, 0), frame_event_none},
        event_case{"joy_button", joy_button(), frame_event_press},
        event_case{"input_focus_lost", focus(0, SDL_APPINPUTFOCUS), frame_event_focus_lost},
        event_case{"all_focus_lost", focus(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS),
                   frame_event_focus_lost},
        event_case{"mouse_focus_lost", focus(0, SDL_APPMOUSEFOCUS), frame_event_none},
        event_case{"input_focus_back", focus(1, SDL_APPINPUTFOCUS), frame_event_none}),
    case_name());

// Whatever the seam says of the pointer, the record holds a place in the
// picture: even a count near INT_MAX, which the figure's arithmetic could
// not take.
struct clamp_case {
    const char* name;
    int x, y;
    int16_t want_x, want_y;
};
void PrintTo(const clamp_case& c, std::ostream* os) {
    *os << c.name;
}
class pointer_clamp : public ::testing::TestWithParam<clamp_case> {};

TEST_P(pointer_clamp, the_pointer_stays_in_the_picture) {
    const clamp_case& c = GetParam();
    pad_platform p;
    p.mouse_x = c.x;
    p.mouse_y = c.y;
    frame_input in;
    read_frame_controls(none(), 0, 0, in);
    EXPECT_EQ(in.pointer_x, c.want_x);
    EXPECT_EQ(in.pointer_y, c.want_y);
}

INSTANTIATE_TEST_SUITE_P(cases, pointer_clamp,
                         ::testing::Values(clamp_case{"inside", 320, 240, 320, 240},
                                           clamp_case{"corners_low", 0, 0, 0, 0},
                                           clamp_case{"corners_high", 639, 479, 639, 479},
                                           clamp_case{"one_past", 640, 480, 639, 479},
                                           clamp_case{"negative", -1, -80, 0, 0},
                                           clamp_case{"huge", 2147483646, INT_MAX, 639, 479},
                                           clamp_case{"most_negative", INT_MIN, INT_MIN, 0, 0}),
                         case_name());

TEST(frame_controls, keys_buttons_and_the_pad_as_the_seam_gives_them) {
    pad_platform p;
    p.keys[SDLK_w] = 1;
    p.keys[SDLK_d] = 1;
    p.keys[SDLK_q] = 1;  // not a walking key
    p.mouse_x = 100;
    p.mouse_y = 50;
    p.mouse_buttons = SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT);
    p.reading.walk_x = -0.5f;
    p.reading.walk_y = 1.0f;
    p.reading.buttons = 4;
    frame_input in;
    in.clock = 777;
    read_frame_controls(key_event(SDLK_p), 12.5f, 30.25f, in);
    EXPECT_EQ(in.clock, 777u) << "the clock is not the controls' business";
    EXPECT_EQ(in.walk_keys, walk_up | walk_right);
    EXPECT_EQ(in.event, frame_event_pause_key);
    EXPECT_EQ(in.mouse_buttons, 5);
    EXPECT_EQ(in.pointer_x, 100);
    EXPECT_EQ(in.pointer_y, 50);
    EXPECT_EQ(in.pad_walk_x, -0.5f);
    EXPECT_EQ(in.pad_walk_y, 1.0f);
    EXPECT_EQ(in.pad_buttons, 4);
    ASSERT_EQ(p.asked_x.size(), 1u) << "one reading of the pad a pass";
    EXPECT_EQ(p.asked_x[0], 12.5f);
    EXPECT_EQ(p.asked_y[0], 30.25f);

    // All four keys, and the pointer where the pad's right stick put it.
    p.keys[SDLK_a] = 1;
    p.keys[SDLK_s] = 1;
    p.aim_to_x = 400;
    p.aim_to_y = 300;
    read_frame_controls(none(), 0, 0, in);
    EXPECT_EQ(in.walk_keys, walk_all);
    EXPECT_EQ(in.pointer_x, 400);
    EXPECT_EQ(in.pointer_y, 300);
    EXPECT_EQ(in.event, frame_event_none);
}

// The clock starts at the tick count and steps by the ticks between passes,
// at most 100 ms a pass: a stall, ticks that went back and the wrap of the
// count included. One tick reading a pass.
TEST(frame_clock, steps_by_the_ticks_between_passes_at_most_100_ms) {
    pad_platform p;
    p.clock = 0xFFFFFF00u;
    frame_reader reader;
    reader.start();
    EXPECT_EQ(reader.clock(), 0xFFFFFF00u);
    const struct {
        uint32_t ticks;
        uint32_t clock;
    } passes[] = {
        {0xFFFFFF10u, 0xFFFFFF10u},  // 16 ms
        {0xFFFFFF10u, 0xFFFFFF10u},  // none
        {0x00000010u, 0xFFFFFF74u},  // across the wrap: 256 ms, counted as 100
        {0x00000020u, 0xFFFFFF84u},  // 16 ms after the stall
        {0x00000010u, 0xFFFFFFE8u},  // the ticks went back: the longest step
        {0x00000074u, 0x0000004Cu},  // 100 ms exactly, across the clock's wrap
    };
    frame_input in;
    for (const auto& pass : passes) {
        p.clock = pass.ticks;
        p.tick_step = 0;
        reader.read(none(), 0, 0, false, in);
        EXPECT_EQ(in.clock, pass.clock) << "ticks " << pass.ticks;
        EXPECT_EQ(reader.clock(), pass.clock);
    }
    // Exactly one reading: with every reading 7 ms after the last, a pass
    // 20 ms on steps 20 and leaves the ticks 7 ms later.
    p.tick_step = 7;
    p.clock += 20;
    const uint32_t before = reader.clock();
    reader.read(none(), 0, 0, false, in);
    EXPECT_EQ(in.clock, before + 20);
    EXPECT_EQ(p.clock, 0x00000074u + 20 + 7);
}

}  // namespace
