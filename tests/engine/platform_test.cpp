// The SDL seam: a termination request stands as a close request of every loop
// from then on, and the font's text input is told of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include "engine/frame_input.h"
#include "engine/held_keys.h"
#include "engine/platform.h"
#include "gfx/gfx_context.h"
#include "gfx/text_io.h"
#include "sdl_fixture.h"

namespace {

// Puts back the dispositions of SIGINT and SIGTERM that the test found.
class quit_signal_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        sigaction(SIGINT, nullptr, &saved_int_);
        sigaction(SIGTERM, nullptr, &saved_term_);
        forget_quit_request();
        SDL_Event drain;
        while (platform().poll_event(&drain)) {
        }
    }
    void TearDown() override {
        forget_quit_request();
        sigaction(SIGINT, &saved_int_, nullptr);
        sigaction(SIGTERM, &saved_term_, nullptr);
    }
    static void set_disposition(int sig, void (*handler)(int)) {
        struct sigaction a;
        memset(&a, 0, sizeof a);
        a.sa_handler = handler;
        sigemptyset(&a.sa_mask);
        sigaction(sig, &a, nullptr);
    }

    struct sigaction saved_int_;
    struct sigaction saved_term_;
};

TEST_F(quit_signal_test, a_request_stands_for_every_poll_and_wait_after_it) {
    set_disposition(SIGINT, SIG_DFL);
    set_disposition(SIGTERM, SIG_DFL);
    catch_quit_signals();

    // Ordinary events come through while no request stands.
    SDL_Event key;
    memset(&key, 0, sizeof key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    SDL_Event e;
    EXPECT_EQ(platform().quit_requested(), 0);
    ASSERT_EQ(platform().wait_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);

    SDL_PushEvent(&key);
    raise(SIGTERM);
    EXPECT_EQ(platform().quit_requested(), 1);
    EXPECT_EQ(platform().poll_event(nullptr), 1) << "a standing request shows without being taken";
    for (int i = 0; i < 3; ++i) {
        memset(&e, 0xAB, sizeof e);
        ASSERT_EQ(platform().poll_event(&e), 1) << "poll " << i;
        EXPECT_EQ(e.type, SDL_QUIT) << "poll " << i << ": taking it does not use it up";
        memset(&e, 0, sizeof e);
        ASSERT_EQ(platform().wait_event(&e), 1) << "wait " << i;
        EXPECT_EQ(e.type, SDL_QUIT) << "wait " << i;
    }
    EXPECT_EQ(platform().quit_requested(), 1);

    // The text input asks the same seam.
    ASSERT_NE(gfx_ctx().text_input_io.stop_requested, nullptr);
    EXPECT_NE(gfx_ctx().text_input_io.stop_requested(), 0);
    forget_quit_request();
    EXPECT_EQ(gfx_ctx().text_input_io.stop_requested(), 0);
    ASSERT_EQ(platform().poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN) << "the key queued behind the request is still there";

    raise(SIGINT);
    EXPECT_EQ(platform().quit_requested(), 1) << "SIGINT as well";
}

TEST_F(quit_signal_test, an_ignored_signal_stays_ignored) {
    set_disposition(SIGINT, SIG_IGN);
    set_disposition(SIGTERM, SIG_DFL);
    catch_quit_signals();
    struct sigaction now;
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);

    raise(SIGINT);
    SDL_Event e;
    EXPECT_EQ(platform().poll_event(&e), 0);
}

}  // namespace

// Looking for a gamepad (at start, and every 2 s while none is plugged in)
// keeps the keys and clicks already queued: SDL 1.2 empties its whole queue
// when a kind of event is set to be ignored, which once lost typed letters.
TEST(pad_look_test, looking_for_a_pad_keeps_the_queued_events) {
    start_headless_video();
    platform_seam sdl;
    if (!sdl.pad_start())
        GTEST_SKIP() << "no joystick support here";
    for (int look = 0; look < 3; ++look) {
        SDL_Event key;
        memset(&key, 0, sizeof key);
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_e;
        key.key.keysym.unicode = 'e';
        ASSERT_EQ(SDL_PushEvent(&key), 0);
        sdl.pad_rescan();
        SDL_Event got;
        memset(&got, 0, sizeof got);
        int found = 0;
        while (SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1)
            found += got.type == SDL_KEYDOWN && got.key.keysym.sym == SDLK_e;
        EXPECT_EQ(found, 1) << "look " << look;
    }
}

namespace {

SDL_Event place_key(uint8_t type, SDLKey sym, uint8_t scancode) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

// Takes every pending event through the seam's poll.
void poll_all(platform_seam& seam) {
    SDL_Event e;
    while (seam.poll_event(&e)) {
    }
}

}  // namespace

// The walk bits come from the keys the seam's polls handed out, by place: a
// French Z at the W place walks up until its release is polled, and the loss
// of the focus releases whatever is held.
TEST(walk_keys_test, the_seam_feeds_the_held_keys_from_every_poll) {
    start_headless_video();
    platform_seam sdl;
    walking_keys().release_all();
    poll_all(sdl);
    EXPECT_EQ(sdl.walk_keys(), 0);

    SDL_Event z = place_key(SDL_KEYDOWN, SDLK_z, place_of_w);
    ASSERT_EQ(SDL_PushEvent(&z), 0);
    EXPECT_EQ(sdl.walk_keys(), 0) << "a key still in the queue is not held yet";
    poll_all(sdl);
    EXPECT_EQ(sdl.walk_keys(), walk_up);

    SDL_Event d = place_key(SDL_KEYDOWN, SDLK_d, place_of_d);
    SDL_Event z_up = place_key(SDL_KEYUP, SDLK_z, place_of_w);
    ASSERT_EQ(SDL_PushEvent(&d), 0);
    ASSERT_EQ(SDL_PushEvent(&z_up), 0);
    poll_all(sdl);
    EXPECT_EQ(sdl.walk_keys(), walk_right);

    SDL_Event lost;
    memset(&lost, 0, sizeof lost);
    lost.type = SDL_ACTIVEEVENT;
    lost.active.gain = 0;
    lost.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&lost), 0);
    poll_all(sdl);
    EXPECT_EQ(sdl.walk_keys(), 0);
}
