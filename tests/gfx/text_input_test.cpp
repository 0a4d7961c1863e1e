// The modal line input, driven through the platform seam: typed keys, the
// refusals, what is drawn, and the cursor's blink timing.
#include <gtest/gtest.h>
#include <string.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "fake_platform.h"
#include "gfx/font.h"
#include "gfx/text_input.h"
#include "gfx/text_io.h"
#include "sdl_fixture.h"
#include "test_font.h"

namespace {

// The key symbol that goes with a character: the same code in the ASCII
// range, "unknown" for a character that no key symbol stands for.
SDLKey key_for(uint16_t unicode) {
    return unicode < 256 ? static_cast<SDLKey>(unicode) : SDLK_UNKNOWN;
}

const int glyph_w = 5;
const int line_h = 8;
const int key_return = 13;

// The fake platform plus events that become due at given times: a poll sees
// an event once the clock reaches its time, a wait jumps the clock there. A
// hook runs after each delay, so the test can look at the screen between
// passes. Should a test forget its Return, one is typed after a minute of
// fake time so that the test fails instead of hanging.
class timed_platform : public fake_platform {
public:
    void at(uint32_t time, uint16_t unicode) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key_for(unicode);
        e.key.keysym.unicode = unicode;
        timed.push_back({time, e});
    }
    int poll_event(SDL_Event* e) override {
        if (!timed.empty() && clock >= timed.front().first) {
            *e = timed.front().second;
            timed.pop_front();
            return 1;
        }
        return fake_platform::poll_event(e);
    }
    int wait_event(SDL_Event* e) override {
        if (queue.empty() && !timed.empty()) {
            if (clock < timed.front().first)
                clock = timed.front().first;
            return poll_event(e);
        }
        return fake_platform::wait_event(e);
    }
    void delay(uint32_t ms) override {
        fake_platform::delay(ms);
        last_delay = ms;
        longest_delay = ms > longest_delay ? ms : longest_delay;
        ++delays;
        if (on_delay)
            on_delay();
        if (clock > 60000 && !gave_up) {
            gave_up = true;
            ADD_FAILURE() << "input_text still running after a minute";
            push_key_down(SDLK_RETURN, key_return);
        }
    }

    // The sleeps asked for: the last, the longest, how many.
    uint32_t last_delay = 0;
    uint32_t longest_delay = 0;
    int delays = 0;
    std::deque<std::pair<uint32_t, SDL_Event>> timed;
    std::function<void()> on_delay;
    bool gave_up = false;
};

class input_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        image = make_uniform_font_image(glyph_w, line_h);
        font_build(gfx_ctx().font, image);
        set_text_color({1.0f, 1.0f, 1.0f, 1.0f});
        back = SDL_MapRGB(engine_ctx().screen->format, 0, 0, 255);
        white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
        SDL_FillRect(engine_ctx().screen, nullptr, back);
    }
    void TearDown() override {
        font_build(gfx_ctx().font, nullptr);
        SDL_FreeSurface(image);
    }

    void type(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys)
            seam.push_key_down(key_for(k), k);
    }
    void type(const char* text) {
        for (const char* p = text; *p; ++p)
            type({static_cast<uint16_t>(*p)});
    }

    SDL_Surface* image = nullptr;
    timed_platform seam;
    uint32_t back = 0;
    uint32_t white = 0;
};

}  // namespace

TEST_F(input_test, edits_the_buffer_and_refuses_by_width_and_capacity) {
    struct input_case {
        const char* initial;
        std::vector<uint16_t> keys;
        size_t capacity;
        int max_width;
        const char* expected;
        const char* note;
    };
    const std::vector<input_case> cases = {
        {"", {'a', 'b', 'c'}, 32, 1000, "abc", "typing"},
        {"", {8}, 32, 1000, "", "backspace on an empty text"},
        {"abc", {8}, 32, 1000, "ab", "backspace removes the last character"},
        {"abc", {8, 8, 8, 8, 'x'}, 32, 1000, "x", "backspace past the start"},
        {"", {'a', 'b', 'c', 'd'}, 32, 15, "abc", "width exactly max_width is allowed"},
        {"", {'a', 'b', 'c'}, 32, 14, "ab", "wider than max_width is refused"},
        {"", {'a', 'b', 'c', 8, 'd'}, 32, 10, "ad", "typing goes on after a refusal"},
        {"", {'a', 'b', 'c'}, 3, 1000, "ab", "no room for the terminator: refused"},
        {"", {'a', 'b', 'c', 8, 'z'}, 3, 1000, "az", "room again after a backspace"},
        {"", {'a', 'b'}, 1, 1000, "", "room for the terminator only"},
        {"abcd", {8}, 32, 10, "abc", "an over-wide start loses one character per backspace"},
        {"", {'a', 0, 27, 9, 200, 0x20AC, 'b'}, 32, 1000, "ab", "keys without a character"},
        {"", {' ', '~', 127}, 32, 1000, " ~\x7f", "32 to 127 are typed"},
    };
    for (const input_case& c : cases) {
        char buffer[64];
        memset(buffer, 'Z', sizeof buffer);
        strcpy(buffer, c.initial);
        seam.queue.clear();
        type(c.keys);
        type({key_return});
        input_text(engine_ctx().screen, 10, 10, c.max_width, buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected) << c.note;
        // Nothing was written past the capacity given.
        for (size_t i = c.capacity; i < sizeof buffer; ++i) {
            if (i > strlen(c.initial)) {
                ASSERT_EQ(buffer[i], 'Z') << c.note << ", byte " << i;
            }
        }
    }
}

TEST_F(input_test, buffer_without_terminator_inside_its_capacity_is_cut) {
    char buffer[16] = "abcdefg";
    type({'x', key_return});
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_STREQ(buffer + 4, "efg");
}

TEST_F(input_test, zero_capacity_returns_at_once) {
    char buffer[4] = "ab";
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, 0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(seam.clock, 0u);
}

TEST_F(input_test, mouse_close_and_key_releases_are_ignored_and_no_key_is_lost) {
    char buffer[32] = "";
    seam.push_mouse_down(5, 5, SDL_BUTTON_LEFT);
    seam.push_quit();
    type("a");
    type("b");  // a second press before the first key is released
    seam.push_key_up(SDLK_a);
    seam.push_mouse_motion(7, 7, 0);
    type("c");
    seam.push_key_up(SDLK_c);
    seam.push_mouse_up(5, 5, SDL_BUTTON_LEFT);
    type({key_return});
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
}

// A termination signal, unlike the window's close request, ends the entry as
// Return would: after a key (in the wait for the next one) and while the
// cursor blinks (in the poll).
TEST_F(input_test, a_termination_signal_ends_it_with_the_text_typed_so_far) {
    char buffer[32] = "";
    type("ab");
    seam.push_quit();
    type("c");
    seam.push_quit_signal();
    type("d");
    type({key_return});
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(seam.queue.size(), 2u) << "the key and the Return after the signal stay unread";

    seam.queue.clear();
    seam.quit_signal = 0;
    strcpy(buffer, "xy");
    seam.clock = 0;
    seam.push_quit_signal();
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_LT(seam.clock, 5u) << "it ends on the pass after the poll that found the signal";
}

TEST_F(input_test, draws_the_text_over_the_band_it_found) {
    const int x = 100, y = 50;
    // Marks in the band under the text, and one just above it.
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    const uint32_t green = SDL_MapRGB(engine_ctx().screen->format, 0, 255, 0);
    SDL_Rect under_c = {112, y + 3, 1, 1};
    SDL_FillRect(engine_ctx().screen, &under_c, red);
    SDL_Rect above = {112, y - 1, 1, 1};
    SDL_FillRect(engine_ctx().screen, &above, green);

    char buffer[32] = "abc";
    type({8, 8, key_return});
    input_text(engine_ctx().screen, x, y, 1000, buffer, sizeof buffer);
    ASSERT_STREQ(buffer, "a");

    // "a" is drawn at the pen; where "c" stood, the band is back as it was.
    EXPECT_EQ(read_pixel(engine_ctx().screen, x + 2, y + 3), white);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 112, y + 3), red);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 113, y + 3), back);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 112, y - 1), green);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 300, y + 3), back);
    // Unicode translation is left on for the game's edit boxes.
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
}

TEST_F(input_test, cursor_blinks_every_500_ms_after_showing_at_once) {
    const int x = 40, y = 20;
    // The cursor "|" of an empty text stands at the pen; sample its body in
    // each sleep, with the clock of the pass that drew it.
    std::vector<std::pair<uint32_t, bool>> samples;
    seam.on_delay = [&] {
        samples.push_back(
            {seam.clock - seam.last_delay, read_pixel(engine_ctx().screen, x + 2, y + 3) == white});
    };
    seam.at(1200, key_return);
    char buffer[8] = "";
    input_text(engine_ctx().screen, x, y, 1000, buffer, sizeof buffer);

    std::vector<uint32_t> changes;  // clocks at which the cursor was first seen changed
    bool shown = false;
    for (const auto& s : samples) {
        if (s.second != shown)
            changes.push_back(s.first);
        shown = s.second;
    }
    // Shown on the second pass (the first one after the start tick), then
    // toggled on the first pass more than 500 ms after the last toggle: the
    // sleeps end right when a toggle is due.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], 1u);
    EXPECT_EQ(changes[1], 502u);
    EXPECT_EQ(changes[2], 1003u);
}

// Waiting for the player costs next to nothing: the screen is flipped when
// the cursor toggles or the text changes, not on every pass, and the loop
// sleeps in short steps that still take a key within one step.
TEST_F(input_test, an_idle_entry_sleeps_and_flips_only_for_the_blink_and_the_text) {
    struct idle_case {
        const char* note;
        uint32_t key_at;  // 0: no key before Return
        uint32_t return_at;
        unsigned long flips;  // the first drawing, the toggles, one per key
    };
    const std::vector<idle_case> cases = {
        {"one idle second", 0, 1000, 1 + 2},
        // No blinking while waiting after the key; the pass that takes Return
        // finds the toggle overdue.
        {"a key after 300 ms", 300, 1000, 1 + 1 + 1 + 1},
        {"four idle seconds", 0, 4000, 1 + 8},
    };
    for (const idle_case& c : cases) {
        SCOPED_TRACE(c.note);
        seam.clock = 0;
        seam.delays = 0;
        seam.longest_delay = 0;
        if (c.key_at)
            seam.at(c.key_at, 'a');
        seam.at(c.return_at, key_return);
        char buffer[8] = "";
        const unsigned long flips_before = gfx_ctx().text_input_flips;
        input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.key_at ? "a" : "");
        EXPECT_EQ(gfx_ctx().text_input_flips - flips_before, c.flips);
        EXPECT_LE(seam.longest_delay, 10u) << "short steps";
        EXPECT_LE(seam.clock, c.return_at + 10) << "Return taken within one step";
        // About 100 sleeps a second (a 1 ms spin would make a thousand).
        EXPECT_LE(seam.delays, static_cast<int>(c.return_at / 9));
    }
}

// Keys pressed before a prompt shows are dropped, with anything else that
// was queued; what comes after the player's pause stays. A termination
// request among them stands, and the prompt then ends at once.
TEST_F(input_test, a_prompt_drops_what_was_typed_ahead_but_not_a_termination_request) {
    type("qezx");
    seam.push_key_up(SDLK_q);
    seam.push_mouse_motion(3, 4, 0);
    seam.push_quit();  // a close request of the window, ignored as in the entry
    seam.push_pause();
    type("b");
    discard_typed_ahead();
    ASSERT_EQ(seam.queue.size(), 1u) << "the key after the pause";
    type({key_return});
    char buffer[8] = "";
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "b");

    seam.queue.clear();
    type("qe");
    seam.push_quit_signal();
    type("zx");
    type({key_return});
    discard_typed_ahead();
    EXPECT_EQ(seam.quit_requested(), 1);
    strcpy(buffer, "ab");
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab") << "the entry ended at once";
    EXPECT_EQ(seam.queue.size(), 3u) << "nothing after the signal was read";
}

TEST_F(input_test, no_blinking_while_waiting_for_the_event_after_a_key) {
    std::vector<uint32_t> pass_clocks;
    seam.on_delay = [&] { pass_clocks.push_back(seam.clock); };
    seam.at(100, 'a');
    seam.at(2000, key_return);
    char buffer[8] = "";
    input_text(engine_ctx().screen, 0, 0, 1000, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a");
    for (uint32_t t : pass_clocks)
        EXPECT_FALSE(t > 101 && t < 2000) << "pass at " << t;
    // The text stands as typed after Return.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 2, 3), white);
}
