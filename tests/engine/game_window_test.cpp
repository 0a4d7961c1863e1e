// The game's window: the settings that size it, the factor that fits a
// desktop, fullscreen's placement, and the real window under the dummy
// driver: the game draws a 640 x 480 picture, the window shows it enlarged,
// pointer positions come back in picture pixels and Alt+Return switches
// fullscreen without reaching the game.
#include "engine/game_window.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/screen_present.h"
#include "sdl_fixture.h"

namespace {

// Each row gives a setting, the factor it should yield and whether exactly one warning line should
// reach stderr. Only "1" to "4" and lowercase "auto" are taken; unset gives 1 silently, while an
// empty string, a leading space, a trailing letter, "22" or "AUTO" each give 1 with the warning.
TEST(window_settings, scale_takes_one_to_four_or_auto_and_refuses_the_rest_with_one_line) {
    struct {
        const char* value;
        int scale;
        bool warned;
    } const cases[] = {
        {nullptr, 1, false}, {"1", 1, false}, {"2", 2, false},
        {"3", 3, false},     {"4", 4, false}, {"auto", window_scale_auto, false},
        {"", 1, true},       {"0", 1, true},  {"5", 1, true},
        {"2x", 1, true},     {" 2", 1, true}, {"-2", 1, true},
        {"AUTO", 1, true},   {"22", 1, true},
    };
    for (const auto& c : cases) {
        int got = -1;
        // stderr_of runs the call and returns what it wrote to stderr, so the warning text can be
        // compared whole.
        const std::string err = stderr_of([&] { got = window_scale_from_setting(c.value); });
        const std::string shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(got, c.scale) << shown;
        if (c.warned) {
            EXPECT_EQ(err, "WARNING: VEXALON_SCALE=[" + shown +
                               "] is not a whole number from 1 to 4 nor \"auto\"; the window is "
                               "not enlarged\n");
        } else {
            EXPECT_EQ(err, "") << shown;
        }
    }
}

// Unlike the scale setting, an empty value here counts as unset: 0 with no warning. Only exactly
// "0" or "1" is accepted; "11" is refused rather than read as a number.
TEST(window_settings, fullscreen_takes_one_or_zero_and_refuses_the_rest_with_one_line) {
    struct {
        const char* value;
        int fullscreen;
        bool warned;
    } const cases[] = {
        {nullptr, 0, false}, {"", 0, false},   {"0", 0, false},
        {"1", 1, false},     {"yes", 0, true}, {"11", 0, true},
    };
    for (const auto& c : cases) {
        int got = -1;
        const std::string err = stderr_of([&] { got = fullscreen_from_setting(c.value); });
        EXPECT_EQ(got, c.fullscreen) << (c.value ? c.value : "(unset)");
        // Ties the warning's presence to the flag both ways, so a stray warning on an accepted
        // value fails too.
        EXPECT_EQ(!err.empty(), c.warned) << err;
        if (c.warned) {
            // Every row marked warned has a non-null value, so building the string from c.value is
            // sound here.
            EXPECT_EQ(err, std::string("WARNING: VEXALON_FULLSCREEN=[") + c.value +
                               "] is neither 0 nor 1; starting in a window\n");
        }
    }
}

// The expected factor never fills a side exactly. For 2560 x 1440, factor 3 would make 1920 x
// 1440, exactly the desktop's height, so 2 is expected; for 2560 x 1600 the 1440 rows leave room
// and 3 is expected. There is no cap at 4 (5120 x 2880 gives 5), and tiny or zero desktops still
// give 1.
TEST(window_settings, auto_takes_the_largest_factor_that_leaves_room_on_the_desktop) {
    struct {
        int desk_w;
        int desk_h;
        int scale;
    } const cases[] = {
        {640, 480, 1},   {1024, 768, 1},  {1366, 768, 1},  {1600, 1200, 2},
        {1920, 1080, 2}, {2560, 1440, 2}, {2560, 1600, 3}, {3840, 2160, 4},
        {5120, 2880, 5}, {320, 200, 1},   {0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(auto_window_scale(c.desk_w, c.desk_h, 640, 480), c.scale)
            << c.desk_w << "x" << c.desk_h;
    }
}

// Here an exact fit is allowed, unlike the auto factor: 2560 x 1440 takes 3, giving 1920 x 1440,
// with left (2560 - 1920) / 2 = 320 and top 0. For 1280 x 1024, factor 2 fills the width, so left
// is 0 and top is (1024 - 960) / 2 = 32.
TEST(window_settings, fullscreen_centres_the_largest_whole_factor_between_black_bars) {
    struct {
        int desk_w;
        int desk_h;
        picture_placement at;
    } const cases[] = {
        {640, 480, {1, 0, 0}},       {1600, 1200, {2, 160, 120}}, {1920, 1080, {2, 320, 60}},
        {1280, 1024, {2, 0, 32}},    {2560, 1440, {3, 320, 0}},   {1024, 600, {1, 192, 60}},
        {3840, 2160, {4, 640, 120}},
    };
    for (const auto& c : cases) {
        const picture_placement at = fullscreen_placement(c.desk_w, c.desk_h, 640, 480);
        EXPECT_EQ(at.scale, c.at.scale) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(at.left, c.at.left) << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(at.top, c.at.top) << c.desk_w << "x" << c.desk_h;
    }
}

// A real window of the dummy driver; the headless 640 x 480 screen of the
// other tests comes back afterwards.
class game_window_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        // Discards anything still queued so each test sees only the events it pushes.
        drain();
    }
    // The window is closed before the headless screen is started again, and what was last
    // presented is forgotten, so later tests begin from the plain 640 x 480 screen.
    void TearDown() override {
        drain();
        close_game_window();
        start_headless_video();
        forget_presented_screen();
    }
    static void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    // SDL_PushEvent takes a non-const pointer, hence the copy. A failed ASSERT inside this helper
    // returns only from the helper, not from the test.
    static void push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 0);
    }
    static SDL_Event key(Uint8 type, SDLKey sym, SDLMod mod) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = type;
        // The state is set to match the type, as SDL's own key events carry it.
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event button(int x, int y) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        // Coordinates are cast to the event's Uint16 fields; 5000 and 3000 still fit.
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        return e;
    }
};

TEST_F(game_window_test, the_game_draws_640_by_480_and_the_window_shows_it_enlarged) {
    // The window is reopened at each factor, while the picture stays a separate 640 x 480, 16-bit
    // surface.
    for (int scale = 1; scale <= 3; ++scale) {
        request_game_window(scale, 0);
        SDL_Surface* picture = open_game_window(640, 480, 16, SDL_HWSURFACE);
        ASSERT_NE(picture, nullptr);
        SDL_Surface* window = SDL_GetVideoSurface();
        EXPECT_NE(picture, window) << "the picture is never the window itself";
        EXPECT_EQ(picture->w, 640);
        EXPECT_EQ(picture->h, 480);
        EXPECT_EQ(picture->format->BitsPerPixel, 16);
        EXPECT_EQ(window->w, 640 * scale);
        EXPECT_EQ(window->h, 480 * scale);
        // A pixel drawn into the picture shows as a square in the window.
        SDL_Rect dot = {100, 50, 1, 1};
        // All bits set, so the check does not depend on the pixel format's channel layout.
        SDL_FillRect(picture, &dot, 0xFFFF);
        show_picture(picture);
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx)
                EXPECT_EQ(read_pixel(window, 100 * scale + dx, 50 * scale + dy), 0xFFFFu);
        }
        // The pixel just past the square on the right and the one just below stay clear, so the
        // dot covers exactly scale x scale window pixels. At scale 2 that means (200..201,
        // 100..101) are set and (202, 100) is clear.
        EXPECT_EQ(read_pixel(window, 100 * scale + scale, 50 * scale), 0u);
        EXPECT_EQ(read_pixel(window, 100 * scale, 50 * scale + scale), 0u);
    }
}

TEST_F(game_window_test, pointer_positions_reach_the_game_in_picture_pixels) {
    request_game_window(2, 0);
    ASSERT_NE(open_game_window(640, 480, 16, SDL_HWSURFACE), nullptr);
    // A click at window (2x+1, 2y+1) lands at (x, y), and a position past
    // the window's edge at the picture's edge.
    push(button(2 * 300 + 1, 2 * 200 + 1));
    push(button(5000, 3000));
    SDL_Event ahead[2];
    // Peeking translates the positions too, but leaves both events queued, so poll_event then
    // returns the first again and wait_event the clamped second one.
    ASSERT_EQ(platform().peek_events(ahead, 2), 2);
    EXPECT_EQ(ahead[0].button.x, 300);
    EXPECT_EQ(ahead[0].button.y, 200);
    SDL_Event e;
    ASSERT_EQ(platform().poll_event(&e), 1);
    EXPECT_EQ(e.button.x, 300);
    EXPECT_EQ(e.button.y, 200);
    ASSERT_EQ(platform().wait_event(&e), 1);
    EXPECT_EQ(e.button.x, 639);
    EXPECT_EQ(e.button.y, 479);
}

// The Alt+Return press and its release are both swallowed; the later check that nothing else is
// queued shows the release did not leak through.
TEST_F(game_window_test, alt_return_switches_fullscreen_and_never_reaches_the_game) {
    request_game_window(1, 0);
    SDL_Surface* picture = open_game_window(640, 480, 16, SDL_HWSURFACE);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(in_fullscreen(), 0);
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE));
    SDL_Event e;
    // Only the plain Return comes through; the window went fullscreen.
    ASSERT_EQ(platform().poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.mod, KMOD_NONE);
    EXPECT_EQ(in_fullscreen(), 1);
    EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(platform().poll_event(&e), 0);
    // The picture stays the same surface the game draws into.
    SDL_Rect dot = {0, 0, 1, 1};
    SDL_FillRect(picture, &dot, 0xF800);
    show_picture(picture);
    // The picture's offset in fullscreen depends on the desktop the driver reports, so the
    // expected spot is read back rather than fixed.
    const picture_placement at = current_placement();
    EXPECT_EQ(read_pixel(SDL_GetVideoSurface(), at.left, at.top), 0xF800u);

    // And back, through the waiting loop too (right Alt, keypad Enter).
    push(key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT));
    push(key(SDL_KEYUP, SDLK_KP_ENTER, KMOD_NONE));
    push(key(SDL_KEYDOWN, SDLK_a, KMOD_NONE));
    ASSERT_EQ(platform().wait_event(&e), 1);
    EXPECT_EQ(e.key.keysym.sym, SDLK_a);
    EXPECT_EQ(in_fullscreen(), 0);
    EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
    // Back in a window at factor 1, the window is the picture's width again.
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
}

TEST_F(game_window_test, without_a_window_of_its_own_nothing_switches) {
    // The headless screen of the other tests: no window opened here. The
    // key is still the window's, and the screen stays as it is.
    EXPECT_EQ(toggle_fullscreen(), 0);
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    SDL_Event e;
    EXPECT_EQ(platform().poll_event(&e), 0);
    EXPECT_EQ(in_fullscreen(), 0);
    // The video surface is still the engine's headless screen, not a new one.
    EXPECT_EQ(SDL_GetVideoSurface(), engine_ctx().screen);
}

}  // namespace
