// Key repeats that outlive their key: which presses count as such, and the
// SDL seam dropping them (and only them) on a runtime that makes them, fed
// the events sdl12-compat handed the replay viewer for a quick tap of Right.
#include "engine/key_repeat_guard.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "engine/held_keys.h"
#include "engine/platform.h"
#include "sdl_fixture.h"

namespace {

SDL_Event key(uint8_t type, SDLKey sym, uint16_t unicode = 0) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event down(SDLKey sym, uint16_t unicode = 0) {
    return key(SDL_KEYDOWN, sym, unicode);
}

SDL_Event up(SDLKey sym) {
    return key(SDL_KEYUP, sym);
}

SDL_Event motion() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    return e;
}

}  // namespace

TEST(key_repeat_guard, tells_a_repeat_of_a_released_key_from_a_press) {
    const SDL_Event none = {};
    const struct {
        const char* what;
        SDL_Event event;
        SDLKey held;  // the key the runtime's table says is down (SDLK_UNKNOWN: none)
        std::vector<SDL_Event> behind;
        bool orphan;
    } cases[] = {
        {"a repeat of a released key, nothing behind it", down(SDLK_RIGHT), SDLK_UNKNOWN, {}, true},
        {"another key's events behind it do not help",
         down(SDLK_RIGHT),
         SDLK_UNKNOWN,
         {motion(), down(SDLK_MINUS, '-'), up(SDLK_MINUS)},
         true},
        {"a later press of the key comes before its release",
         down(SDLK_RIGHT),
         SDLK_UNKNOWN,
         {down(SDLK_RIGHT), up(SDLK_RIGHT)},
         true},
        {"a quick tap: its release waits behind it",
         down(SDLK_RIGHT),
         SDLK_UNKNOWN,
         {motion(), up(SDLK_RIGHT)},
         false},
        {"a held key's repeat", down(SDLK_RIGHT), SDLK_RIGHT, {}, false},
        {"held, and another key released", down(SDLK_HOME), SDLK_HOME, {up(SDLK_LEFT)}, false},
        {"text without a key", down(SDLK_UNKNOWN, 0xe9), SDLK_UNKNOWN, {}, false},
        {"a release is never a repeat", up(SDLK_RIGHT), SDLK_UNKNOWN, {}, false},
        {"nor a motion", motion(), SDLK_UNKNOWN, {}, false},
        {"nor the empty record", none, SDLK_UNKNOWN, {}, false},
    };
    for (const auto& c : cases) {
        uint8_t state[SDLK_LAST] = {};
        if (c.held != SDLK_UNKNOWN)
            state[c.held] = 1;
        const bool got = is_orphan_repeat(c.event, state, SDLK_LAST, c.behind.data(),
                                          static_cast<int>(c.behind.size()));
        EXPECT_EQ(got, c.orphan) << c.what;
    }
}

TEST(key_repeat_guard, a_key_outside_the_table_or_no_table_is_kept) {
    uint8_t state[16] = {};
    EXPECT_FALSE(is_orphan_repeat(down(SDLK_RIGHT), state, 8, nullptr, 0))
        << "a key code past the runtime's table is none it can repeat";
    EXPECT_TRUE(is_orphan_repeat(down(SDLK_BACKSPACE), state, 9, nullptr, 0));
    EXPECT_FALSE(is_orphan_repeat(down(SDLK_RIGHT), nullptr, 0, nullptr, 0));
}

namespace {

// Puts back the runtime's answer, an empty queue and a released Right.
class stale_repeat_seam_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        drain();
    }
    void TearDown() override {
        assume_runtime_repeats_released_keys(-1);
        SDL_GetKeyState(nullptr)[SDLK_RIGHT] = 0;
        drain();
        walking_keys().release_all();
        walking_keys().bind_defaults();
    }
    void drain() {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
        }
    }
    // Queues the events a quick tap of Right and then one of "-" gave on
    // sdl12-compat: the tap's press and release in one look, the runtime's
    // repeats of the released Right, then the "-" press and release.
    void queue_tap_then_repeats() {
        const SDL_Event events[] = {down(SDLK_RIGHT), up(SDLK_RIGHT),   down(SDLK_RIGHT),
                                    down(SDLK_RIGHT), down(SDLK_RIGHT), down(SDLK_MINUS, '-'),
                                    up(SDLK_MINUS)};
        for (SDL_Event e : events)
            ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    // The keys of the presses and releases the seam hands out, in order: a
    // release as its key code negated.
    std::vector<int> taken() {
        platform_seam sdl;
        std::vector<int> keys;
        SDL_Event e;
        while (sdl.poll_event(&e)) {
            if (e.type == SDL_KEYDOWN)
                keys.push_back(e.key.keysym.sym);
            else if (e.type == SDL_KEYUP)
                keys.push_back(-static_cast<int>(e.key.keysym.sym));
        }
        return keys;
    }
};

}  // namespace

TEST_F(stale_repeat_seam_test, the_repeats_of_a_released_key_are_dropped) {
    assume_runtime_repeats_released_keys(1);
    queue_tap_then_repeats();
    const std::vector<int> expected = {SDLK_RIGHT, -SDLK_RIGHT, SDLK_MINUS, -SDLK_MINUS};
    EXPECT_EQ(taken(), expected);
}

TEST_F(stale_repeat_seam_test, a_runtime_that_repeats_only_held_keys_loses_nothing) {
    // Classic SDL 1.2 makes no such repeats; a press queued without its
    // release (as a test or a program may queue one) comes through.
    assume_runtime_repeats_released_keys(0);
    queue_tap_then_repeats();
    const std::vector<int> expected = {SDLK_RIGHT, -SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT,
                                       SDLK_RIGHT, SDLK_MINUS,  -SDLK_MINUS};
    EXPECT_EQ(taken(), expected);
}

TEST_F(stale_repeat_seam_test, a_held_key_repeats) {
    assume_runtime_repeats_released_keys(1);
    // The runtime's own table says Right is down.
    SDL_GetKeyState(nullptr)[SDLK_RIGHT] = 1;
    for (int i = 0; i < 3; ++i) {
        SDL_Event e = down(SDLK_RIGHT);
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    const std::vector<int> expected = {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT};
    EXPECT_EQ(taken(), expected);
}

TEST_F(stale_repeat_seam_test, a_dropped_repeat_leaves_a_walking_key_released) {
    // Left Ctrl, a key without text, walking up from its place.
    const uint8_t ctrl_place = 37;
    ASSERT_TRUE(walking_keys().bind(walk_slot_up, ctrl_place));
    assume_runtime_repeats_released_keys(1);
    SDL_Event events[] = {down(SDLK_LCTRL), up(SDLK_LCTRL), down(SDLK_LCTRL)};
    for (SDL_Event& e : events) {
        e.key.keysym.scancode = ctrl_place;
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    EXPECT_EQ(taken().size(), 2u);
    platform_seam sdl;
    EXPECT_EQ(sdl.walk_keys(), 0) << "the player does not walk on by himself";
}
