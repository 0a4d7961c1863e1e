// Splash billboards and the software cursor, driven by the fake platform.
#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "fake_platform.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

class billboard_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
    }
    void TearDown() override { scratch_.reset(); }

    uint32_t rgb(Uint8 r, Uint8 g, Uint8 b) {
        return SDL_MapRGB(engine_ctx().screen->format, r, g, b);
    }
    uint32_t at(int x, int y) { return read_pixel(engine_ctx().screen, x, y); }

    fake_platform fake;
    std::unique_ptr<in_scratch_dir> scratch_;
};

// The saved image is as large as the 640×480 window, so it sits at (0, 0). Its two colours are
// checked at opposite corners, and a return of 1 means the image was shown.
TEST_F(billboard_test, full_size_image_fills_the_window) {
    save_bmp("full.bmp", 640, 480, 255, 0, 0, 0, 0, 255);
    EXPECT_EQ(show_billboard("full.bmp", 10), 1);
    EXPECT_EQ(at(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(at(639, 479), rgb(255, 0, 0));
}

// The screen is painted white first, so the black checks prove the billboard clears the whole
// window. A 200×100 image starts at (220, 190) and ends at (419, 289), and the pixels one step
// past each edge are 0.
TEST_F(billboard_test, small_image_sits_centred_on_black) {
    SDL_FillRect(engine_ctx().screen, nullptr, rgb(255, 255, 255));
    save_bmp("small.bmp", 200, 100, 255, 0, 0, 0, 0, 255);
    show_billboard("small.bmp", 10);
    EXPECT_EQ(at(220, 190), rgb(0, 0, 255)) << "top-left corner at ((640-200)/2, (480-100)/2)";
    EXPECT_EQ(at(419, 289), rgb(255, 0, 0));
    EXPECT_EQ(at(219, 190), 0u);
    EXPECT_EQ(at(420, 289), 0u);
    EXPECT_EQ(at(220, 189), 0u);
    EXPECT_EQ(at(0, 0), 0u) << "the rest of the window is black";
}

TEST_F(billboard_test, one_column_too_wide_starts_at_zero_and_loses_its_last_column) {
    // (640 - 641) / 2 truncates to 0, not -1.
    save_bmp("wide.bmp", 641, 480, 255, 0, 0, 0, 0, 255);
    // The 641-wide image starts at column 0, so its last column would be column 640 and falls
    // outside the 640-pixel window.
    show_billboard("wide.bmp", 10);
    EXPECT_EQ(at(0, 0), rgb(0, 0, 255));
}

// The billboard asks for 8000 ms, yet the fake clock moves less than 10 ms, so a load failure
// returns 0 without waiting.
TEST_F(billboard_test, missing_image_reports_and_returns_at_once) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(show_billboard("gfx/none.bmp", 8000), 0);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Couldn't load image gfx/none.bmp\nTolmen Error: Billboard 'gfx/none.bmp' not found\n");
    EXPECT_LT(fake.clock, 10u);
}

// Which events end a billboard, and when it returns.
struct event_case {
    // This name appears in failure messages and, through the name generator below, as the test's
    // name, so it must be a valid identifier.
    const char* what;
    int kind;  // 0 key down, 1 key up, 2 motion, 3 button down, 4 button up, 5 quit,
               // 6 termination signal
    bool ends_early;
};

// Test listings show the case by its name.
void PrintTo(const event_case& c, std::ostream* os) {
    *os << c.what;
}

class billboard_event_test : public billboard_test,
                             public ::testing::WithParamInterface<event_case> {};

// The clock starts at 1000 and the billboard lasts 8000 ms. A case that ends early must stop by
// 1002, and one that does not must run to exactly 9000. In every case the pushed event is gone
// from the queue, including events that do not end the billboard.
TEST_P(billboard_event_test, only_key_and_button_presses_and_signals_end_it) {
    const event_case& c = GetParam();
    save_bmp("b.bmp", 10, 10, 1, 2, 3);
    fake.clock = 1000;
    switch (c.kind) {
        case 0:
            fake.push_key_down(SDLK_a, 'a');
            break;
        case 1:
            fake.push_key_up(SDLK_a);
            break;
        case 2:
            fake.push_mouse_motion(5, 5, 0);
            break;
        case 3:
            fake.push_mouse_down(5, 5, SDL_BUTTON_RIGHT);
            break;
        case 4:
            fake.push_mouse_up(5, 5, SDL_BUTTON_LEFT);
            break;
        case 5:
            fake.push_quit();
            break;
        default:
            fake.push_quit_signal();
            break;
    }
    EXPECT_EQ(show_billboard("b.bmp", 8000), 1);
    if (c.ends_early) {
        EXPECT_LE(fake.clock, 1002u) << c.what;
    } else {
        EXPECT_EQ(fake.clock, 9000u) << c.what << ": waits its full time";
    }
    EXPECT_TRUE(fake.queue.empty()) << c.what << ": the event is taken and not left for later";
}

// A quit event (window_close) does not end the billboard, but a termination signal does.
INSTANTIATE_TEST_SUITE_P(
    events, billboard_event_test,
    ::testing::Values(event_case{"key_press", 0, true}, event_case{"key_release", 1, false},
                      event_case{"mouse_motion", 2, false}, event_case{"button_press", 3, true},
                      event_case{"button_release", 4, false}, event_case{"window_close", 5, false},
                      event_case{"termination_signal", 6, true}),
    [](const ::testing::TestParamInfo<event_case>& info) { return std::string(info.param.what); });

// The fake platform with a record of every sleep, and a key press that
// arrives once the clock reaches `press_at`.
class napping_platform : public fake_platform {
public:
    // Each nap is recorded, then the base delay advances the fake clock. The first nap that brings
    // the clock to press_at or later pushes one space press. With the default UINT32_MAX, no press
    // is ever pushed.
    void delay(uint32_t ms) override {
        naps.push_back(ms);
        fake_platform::delay(ms);
        if (!pressed && clock >= press_at) {
            pressed = true;
            push_key_down(SDLK_SPACE, ' ');
        }
    }
    std::vector<uint32_t> naps;
    uint32_t press_at = UINT32_MAX;
    bool pressed = false;
};

// This fixture is like billboard_test but uses the recording platform. The clock starts at 1000
// and b.bmp is already saved.
class billboard_nap_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        save_bmp("b.bmp", 10, 10, 1, 2, 3);
        naps.clock = 1000;
    }
    void TearDown() override { scratch_.reset(); }

    napping_platform naps;
    std::unique_ptr<in_scratch_dir> scratch_;
};

// 8000 ms in 5 ms naps comes to 8000 / 5 = 1600 naps. Every nap must fall between 1 and 5 ms.
TEST_F(billboard_nap_test, the_wait_sleeps_a_few_ms_at_a_time_and_keeps_its_time) {
    EXPECT_EQ(show_billboard("b.bmp", 8000), 1);
    EXPECT_EQ(naps.clock, 9000u);
    // 5 ms naps: 200 looks at the events a second, not a thousand.
    EXPECT_EQ(naps.naps.size(), 1600u);
    for (uint32_t ms : naps.naps)
        ASSERT_TRUE(ms >= 1 && ms <= 5) << ms;
}

// With 5 ms naps from 1000, the clock goes from 3000 to 3005, and the press is pushed at 3005. The
// next look at the events takes it, so the clock ends between 3002 and 3007 and the queue is
// empty.
TEST_F(billboard_nap_test, a_press_during_the_wait_ends_it_after_that_nap) {
    naps.press_at = 3002;
    EXPECT_EQ(show_billboard("b.bmp", 8000), 1);
    EXPECT_TRUE(naps.pressed);
    EXPECT_GE(naps.clock, 3002u);
    EXPECT_LE(naps.clock, 3007u) << "seen at the first look after the press";
    EXPECT_TRUE(naps.queue.empty());
}

// The first 50 ms billboard runs from 0 to 50 with an empty queue. The press pushed after it is
// still queued, so the second billboard takes it and ends within 2 ms.
TEST_F(billboard_test, a_press_after_the_time_is_up_is_left_alone) {
    save_bmp("b.bmp", 10, 10, 1, 2, 3);
    show_billboard("b.bmp", 50);
    EXPECT_EQ(fake.clock, 50u);
    fake.push_key_down(SDLK_a, 'a');
    show_billboard("b.bmp", 50);
    EXPECT_LE(fake.clock, 52u) << "the second billboard takes the new press and ends";
}

// A 32×32 sprite centred on (100, 60) covers (84, 44) to (115, 75), since 100 − 16 = 84 and 60 −
// 16 = 44. The columns and rows just outside stay black.
TEST_F(billboard_test, cursor_sprite_is_centred_on_the_pointer) {
    SDL_Surface* sprite = make_surface(32, 32, 16);
    SDL_FillRect(sprite, nullptr, rgb(0, 255, 0));
    set_cursor_sprite(sprite);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0) << "the system cursor is hidden";
    fake.mouse_x = 100;
    fake.mouse_y = 60;
    draw_cursor_sprite();
    EXPECT_EQ(at(84, 44), rgb(0, 255, 0));
    EXPECT_EQ(at(115, 75), rgb(0, 255, 0));
    EXPECT_EQ(at(83, 44), 0u);
    EXPECT_EQ(at(116, 75), 0u);

    // Near the edge the blit clips it.
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    fake.mouse_x = 0;
    fake.mouse_y = 0;
    // At (0, 0) the sprite would span −16 to 15, so only the part from 0 to 15 lands on the
    // screen.
    draw_cursor_sprite();
    EXPECT_EQ(at(15, 15), rgb(0, 255, 0));
    EXPECT_EQ(at(16, 16), 0u);

    // Clearing the sprite shows the system cursor again, and drawing then leaves the screen
    // untouched.
    set_cursor_sprite(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 1);
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    draw_cursor_sprite();
    EXPECT_EQ(at(0, 0), 0u) << "no sprite, nothing drawn";
    SDL_FreeSurface(sprite);
}

// Nothing plays when audio is off, even with a chunk, or when audio is on but the chunk is null.
// Only the call that has both is recorded, with its channel and loop count. audio_ok is set back
// to 0 at the end.
TEST_F(billboard_test, sounds_play_only_with_audio_and_a_loaded_chunk) {
    Mix_Chunk chunk = {};
    engine_ctx().audio_ok = 0;
    play_sound(&chunk, 2);
    engine_ctx().audio_ok = 1;
    play_sound(nullptr, 2);
    EXPECT_TRUE(fake.plays.empty());
    play_sound(&chunk, 1, -1);
    ASSERT_EQ(fake.plays.size(), 1u);
    EXPECT_EQ(fake.plays[0].channel, 1);
    EXPECT_EQ(fake.plays[0].loops, -1);
    engine_ctx().audio_ok = 0;
}

}  // namespace
