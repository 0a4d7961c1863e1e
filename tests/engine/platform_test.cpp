// The SDL seam: termination requests arrive as close requests of the loops.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include "engine/platform.h"
#include "sdl_fixture.h"

namespace {

// Puts back the dispositions of SIGINT and SIGTERM that the test found.
class quit_signal_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        sigaction(SIGINT, nullptr, &saved_int_);
        sigaction(SIGTERM, nullptr, &saved_term_);
        SDL_Event drain;
        while (platform().poll_event(&drain)) {
        }
    }
    void TearDown() override {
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

TEST_F(quit_signal_test, each_request_becomes_one_quit_event_of_poll_and_wait) {
    set_disposition(SIGINT, SIG_DFL);
    set_disposition(SIGTERM, SIG_DFL);
    catch_quit_signals();

    SDL_Event e;
    memset(&e, 0xAB, sizeof e);
    raise(SIGTERM);
    EXPECT_EQ(platform().poll_event(nullptr), 1) << "a pending request shows without being taken";
    ASSERT_EQ(platform().poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_QUIT);
    EXPECT_EQ(platform().poll_event(&e), 0) << "one request, one event";

    raise(SIGINT);
    memset(&e, 0, sizeof e);
    ASSERT_EQ(platform().wait_event(&e), 1) << "a wait wakes up for it";
    EXPECT_EQ(e.type, SDL_QUIT);

    // Ordinary events still come through behind it.
    SDL_Event key;
    memset(&key, 0, sizeof key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    ASSERT_EQ(platform().wait_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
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
