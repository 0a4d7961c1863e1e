// Word wrap: where lines break and how a paragraph fills its clip rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/text_wrap.h"
#include "sdl_fixture.h"
#include "test_font.h"

namespace {

// Every glyph and the space are 5 wide; lines are 8 rows apart.
const int glyph_w = 5;
const int line_h = 8;

SDL_Surface* uniform_image() {
    return make_uniform_font_image(glyph_w, line_h);
}

// First body column of character c in the uniform font image.
int body_of(char c) {
    return body_start(std::vector<int>(109, glyph_w), 2, c - 33);
}

}  // namespace

TEST(line_break, table_of_breaks) {
    test_font t(uniform_image());
    struct break_case {
        const char* text;
        int limit;
        int expected;
        const char* note;
    };
    const break_case cases[] = {
        {"abc def", 100, 7, "the whole paragraph fits"},
        {"", 100, 0, "empty text"},
        {"\n", 100, 0, "a paragraph that is only a line feed"},
        {"ab\ncd", 100, 2, "the line feed ends the paragraph"},
        {"abcd efgh", 20, 5, "limit reached right before a space: the line keeps the space"},
        {"abcdefghij", 12, 3, "a long word is cut after the character that reached the limit"},
        {"ab,cdefg", 22, 3, "break after the last comma before the limit"},
        {"a.bcdefg", 17, 2, "break after a full stop"},
        {"ab cd,efgh", 40, 6, "the last break character wins"},
        {" abcdefgh", 12, 3, "a break character at index 0 does not count"},
        {"ab cd", 25, 3, "text reaching the limit at its end still breaks at its last space"},
        {"ab cd", 26, 5, "text ending below the limit stays whole"},
        {"abc", 0, 0, "no room at all"},
        {"abc def", -5, 0, "a left edge past the right edge"},
    };
    for (const break_case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(line_break(t.f, &text[0], c.limit), c.expected) << c.note;
        EXPECT_EQ(text, c.text) << c.note;
    }
}

TEST(line_break, bar_forces_a_break_and_becomes_a_space) {
    test_font t(uniform_image());
    struct bar_case {
        const char* text;
        int limit;
        int expected;
        const char* after;
    };
    const bar_case cases[] = {
        {"abc|def", 1000, 4, "abc def"},  // even though the whole text would fit
        {"|abc", 1000, 1, " abc"},        // a bar at the very start
        {"ab|c|d", 1000, 3, "ab c|d"},    // only the first bar of the line is taken
        {"abcd|ef", 20, 5, "abcd ef"},    // bar right where the limit is reached
    };
    for (const bar_case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(line_break(t.f, &text[0], c.limit), c.expected) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(line_break, widths_of_mixed_glyphs_and_extra_letters) {
    // Bodies 3, 4, 5, 6, 7, 3, ...: the walk must add real advances.
    std::vector<int> bodies;
    for (int k = 0; k < 109; ++k)
        bodies.push_back(3 + k % 5);
    std::vector<marker_run> runs = runs_for_bodies(bodies, 2);
    test_font t(make_font_image(runs.back().stop, 6, runs));
    // 0xE8 is glyph 129, 4 wide here; its raw code would have no glyph at all.
    const int e = bodies[glyph_index(0xE8) - 33];
    ASSERT_EQ(e, 4);
    struct limit_case {
        int limit;
        int expected;
    };
    const limit_case cases[] = {{2 * e, 2}, {2 * e + 1, 3}, {3 * e, 3}, {3 * e + 1, 4}};
    for (const limit_case& c : cases) {
        std::string text = "\xE8\xE8\xE8\xE8";
        EXPECT_EQ(line_break(t.f, &text[0], c.limit), c.expected) << "limit " << c.limit;
    }
}

class wrap_test : public ::testing::Test {
protected:
    void SetUp() override {
        out = make_surface(200, 120, 32);
        SDL_FillRect(out, nullptr, 0);
        set_text_color(t.f, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    void TearDown() override { SDL_FreeSurface(out); }

    // The character whose body starts at column x of the line at row y (row
    // y is the line's top, which shows the image's opaque row 1).
    bool shows(int x, int y, char c) {
        return read_pixel(out, x, y) == column_color(out, body_of(c));
    }
    bool row_blank(int y) {
        for (int x = 0; x < out->w; ++x)
            if (read_pixel(out, x, y) != 0)
                return false;
        return true;
    }

    test_font t{uniform_image()};
    SDL_Surface* out = nullptr;
};

TEST_F(wrap_test, empty_paragraph_takes_one_line_and_draws_nothing) {
    EXPECT_EQ(draw_text_wrapped(t.f, out, 10, 10, "\n"), line_h);
    EXPECT_EQ(draw_text_wrapped(t.f, out, 10, 10, ""), line_h);
    EXPECT_EQ(draw_text_wrapped(t.f, out, 10, 10, nullptr), 0);
    for (int y = 0; y < out->h; ++y)
        ASSERT_TRUE(row_blank(y)) << y;
}

TEST_F(wrap_test, bar_starts_a_new_line_even_with_room_left) {
    EXPECT_EQ(draw_text_wrapped(t.f, out, 10, 4, "ab|cd\n"), 2 * line_h);
    EXPECT_TRUE(shows(10, 4, 'a'));
    EXPECT_TRUE(shows(15, 4, 'b'));
    EXPECT_TRUE(shows(10, 4 + line_h, 'c'));
    EXPECT_TRUE(shows(15, 4 + line_h, 'd'));
    EXPECT_TRUE(row_blank(4 + 2 * line_h));
}

TEST_F(wrap_test, lines_break_at_spaces_and_cut_long_words) {
    SDL_Rect clip = {0, 0, 30, 120};  // 20 pixels right of x = 10: four glyphs
    SDL_SetClipRect(out, &clip);
    // "abcd " / "efghij" cut to "efgh" / "ij".
    EXPECT_EQ(draw_text_wrapped(t.f, out, 10, 0, "abcd efghij\n"), 3 * line_h);
    EXPECT_TRUE(shows(10, 0, 'a'));
    EXPECT_TRUE(shows(10, line_h, 'e'));
    EXPECT_TRUE(shows(25, line_h, 'h'));
    EXPECT_TRUE(shows(10, 2 * line_h, 'i'));
    EXPECT_TRUE(row_blank(3 * line_h));
}

TEST_F(wrap_test, stops_after_the_line_that_crosses_the_bottom_edge) {
    // The clip ends one row into the third line.
    SDL_Rect clip = {0, 10, 200, 2 * line_h + 1};
    SDL_SetClipRect(out, &clip);
    EXPECT_EQ(draw_text_wrapped(t.f, out, 0, 10, "a|b|c|d|e|f\n"), 3 * line_h);
    EXPECT_TRUE(shows(0, 10, 'a'));
    EXPECT_TRUE(shows(0, 10 + line_h, 'b'));
    EXPECT_TRUE(shows(0, 10 + 2 * line_h, 'c'));  // drawn, clipped to its top row
    EXPECT_TRUE(row_blank(10 + 2 * line_h + 1));
    // A paragraph that starts below the bottom still draws (clipped) its first line only.
    EXPECT_EQ(draw_text_wrapped(t.f, out, 0, 60, "a|b|c\n"), line_h);
}

TEST_F(wrap_test, no_room_for_a_character_draws_empty_lines_to_the_bottom) {
    SDL_Rect clip = {0, 0, 40, 3 * line_h};
    SDL_SetClipRect(out, &clip);
    // x at the right edge: no character fits on any line.
    EXPECT_EQ(draw_text_wrapped(t.f, out, 40, 0, "abc\n"), 4 * line_h);
    for (int y = 0; y < out->h; ++y)
        ASSERT_TRUE(row_blank(y)) << y;
}

TEST_F(wrap_test, paragraph_is_cut_at_1023_characters) {
    SDL_Surface* tall = make_surface(600, 300, 32);
    SDL_Rect clip = {0, 0, 500, 300};  // 100 glyphs a line
    SDL_SetClipRect(tall, &clip);
    const std::string text(2000, 'a');
    // 1023 characters: ten full lines and one of 23.
    EXPECT_EQ(draw_text_wrapped(t.f, tall, 0, 0, text.c_str()), 11 * line_h);
    SDL_FreeSurface(tall);
}
