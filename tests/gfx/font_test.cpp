// The glyph table, character mapping, text colour, drawing and measuring.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gfx/text_wrap.h"
#include "sdl_fixture.h"
#include "test_font.h"

namespace {

const uint32_t background = 0x00123456;

// A 32-bit target filled with the background, freed at the end of the test.
class target_surface {
public:
    target_surface(int w, int h) : s(make_surface(w, h, 32)) {
        SDL_FillRect(s, nullptr, background);
    }
    ~target_surface() { SDL_FreeSurface(s); }
    target_surface(const target_surface&) = delete;
    target_surface& operator=(const target_surface&) = delete;

    bool untouched() const {
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (read_pixel(s, x, y) != background)
                    return false;
        return true;
    }
    bool same_pixels(const target_surface& other) const {
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (read_pixel(s, x, y) != read_pixel(other.s, x, y))
                    return false;
        return true;
    }
    SDL_Surface* s;
};

// Runs of the tiny font: glyph "!" between runs 0 and 1, '"' between 1 and 2,
// "#" between 2 and 3 (after an odd-width run), "$" between 3 and 4; run 4
// touches the right edge of the 30-column image.
const std::vector<marker_run> tiny_runs = {{0, 2}, {5, 7}, {10, 13}, {16, 17}, {27, 30}};
const int tiny_width = 30;
const int tiny_height = 6;

SDL_Surface* tiny_image() {
    return make_font_image(tiny_width, tiny_height, tiny_runs);
}

const rgba_color white = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

TEST(font_table, records_runs_with_right_edge_stop_at_last_column) {
    test_font t(tiny_image());
    const int expected[] = {0, 2, 5, 7, 10, 13, 16, 17, 27, 29};
    ASSERT_EQ(t.f.bounds_count, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.f.glyph_bounds[i], expected[i]) << "entry " << i;
    for (int i = 10; i < 512; ++i)
        ASSERT_EQ(t.f.glyph_bounds[i], 0) << "entry " << i;
    EXPECT_EQ(t.f.height, tiny_height);
    EXPECT_EQ(t.f.surface, t.image);
    // The loader's key is replaced by index 0, plain source keying.
    EXPECT_TRUE(t.image->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(t.image->format->colorkey, 0u);
}

TEST(font_table, one_pixel_run_in_the_last_column) {
    test_font t(make_font_image(12, 4, {{1, 3}, {11, 12}}));
    ASSERT_EQ(t.f.bounds_count, 4);
    EXPECT_EQ(t.f.glyph_bounds[2], 11);
    EXPECT_EQ(t.f.glyph_bounds[3], 11);
}

TEST(font_table, runs_past_the_256th_are_ignored) {
    std::vector<marker_run> runs;
    for (int i = 0; i < 300; ++i)
        runs.push_back({3 * i, 3 * i + 1});
    test_font t(make_font_image(900, 5, runs));
    ASSERT_EQ(t.f.bounds_count, 512);
    EXPECT_EQ(t.f.glyph_bounds[510], 3 * 255);
    EXPECT_EQ(t.f.glyph_bounds[511], 3 * 255 + 1);
    // The fields behind the table were not overwritten.
    EXPECT_EQ(t.f.height, 5);
    // Every glyph the table can name still measures from real runs: "~" is
    // glyph 126, between runs 93 and 94.
    EXPECT_EQ(text_width(t.f, "~"), 2);
}

TEST(font_table, rebuilding_clears_the_previous_table) {
    bitmap_font f;
    SDL_Surface* full = make_uniform_font_image(4, 5);
    SDL_Surface* small = tiny_image();
    font_build(f, full);
    ASSERT_EQ(f.bounds_count, 220);
    font_build(f, small);
    EXPECT_EQ(f.bounds_count, 10);
    EXPECT_EQ(f.glyph_bounds[10], 0);
    EXPECT_EQ(text_width(f, "A"), 0);
    EXPECT_FALSE(font_build(f, nullptr));
    EXPECT_EQ(f.surface, nullptr);
    EXPECT_EQ(f.bounds_count, 0);
    SDL_FreeSurface(full);
    SDL_FreeSurface(small);
}

TEST(font_table, font_init_fills_the_global_font) {
    SDL_Surface* image = tiny_image();
    font_init(image);
    EXPECT_EQ(gfx_ctx().font.surface, image);
    EXPECT_EQ(gfx_ctx().font.bounds_count, 10);
    EXPECT_EQ(text_width("!$"), 3 + 10);
    font_build(gfx_ctx().font, nullptr);
    SDL_FreeSurface(image);
}

TEST(font_init_DeathTest, missing_image_exits_with_status_1) {
    // The message goes to standard output; the child sends that to standard
    // error, where the death test can see it.
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(2, 1);
            font_init(nullptr);
        },
        ::testing::ExitedWithCode(1), "^The font has not been loaded!\n$");
}

TEST(get_pixel, reads_every_depth) {
    struct depth_case {
        int bpp;
        uint32_t value;
    };
    const depth_case cases[] = {{8, 0xA7}, {16, 0xBEEF}, {24, 0x00C0FFEE}, {32, 0xDEADBEEF}};
    for (const depth_case& c : cases) {
        SDL_Surface* s = make_surface(5, 3, c.bpp);
        SDL_FillRect(s, nullptr, 0);
        Uint8* p = static_cast<Uint8*>(s->pixels) + 2 * s->pitch + 3 * s->format->BytesPerPixel;
        const SDL_PixelFormat* fmt = s->format;
        if (c.bpp == 24) {
            // Three bytes are read by the format's shifts, whatever their order.
            p[fmt->Rshift / 8] = 0xC0;
            p[fmt->Gshift / 8] = 0xFF;
            p[fmt->Bshift / 8] = 0xEE;
        } else {
            memcpy(p, &c.value, fmt->BytesPerPixel);
        }
        EXPECT_EQ(GetPixel(s, 3, 2), c.value) << c.bpp << " bits";
        EXPECT_EQ(GetPixel(s, 2, 2), 0u) << c.bpp << " bits";
        SDL_FreeSurface(s);
    }
}

TEST(get_pixel, columns_outside_print_their_message_and_read_nothing) {
    SDL_Surface* s = make_surface(4, 2, 8);
    struct column_case {
        int x;
        const char* message;
    };
    const column_case cases[] = {
        {-1, "FONT ERROR: x too small in GetPixel. Report this to <bugs@vexalon.invalid>\n"},
        {4, "FONT ERROR: x too big in GetPixel. Report this to <bugs@vexalon.invalid>\n"},
        {100000, "FONT ERROR: x too big in GetPixel. Report this to <bugs@vexalon.invalid>\n"},
    };
    for (const column_case& c : cases) {
        testing::internal::CaptureStdout();
        const uint32_t v = GetPixel(s, c.x, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(v, 0xFFFFFFFFu);
    }
    SDL_FreeSurface(s);
}

TEST(glyph_index, maps_ascii_to_itself_and_extra_letters_to_127_up) {
    const unsigned char letters[15] = {0xEC, 0x9A, 0xE8, 0xF8, 0x9E, 0xFD, 0xE1, 0xED,
                                       0xE9, 0xEF, 0xF2, 0xF3, 0x9D, 0xFA, 0xF9};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(glyph_index(letters[i]), 127 + i) << i;
    EXPECT_EQ(extra_letters[15], '\n');
    struct plain_case {
        unsigned char c;
        int g;
    };
    const plain_case plain[] = {{'!', 33},   {'A', 65},   {'~', 126}, {'\n', 10},
                                {0x80, 128}, {0xFF, 255}, {0xC8, 200}};
    for (const plain_case& p : plain)
        EXPECT_EQ(glyph_index(p.c), p.g) << int(p.c);
}

// Where each glyph of the tiny font lands: the source runs from the middle of
// its left run to the middle of its right one, and the left half of the left
// run lands left of the pen (the halving truncated toward zero).
TEST(draw_text, places_each_glyph_by_its_runs) {
    struct place_case {
        const char* text;
        int pen;
        int dst_x;   // first column drawn
        int src_x;   // source column drawn there
        int src_w;   // columns drawn
        int body_x;  // first column of the glyph's body
        int advance;
    };
    const place_case cases[] = {
        {"!", 20, 19, 1, 5, 20, 3},   // runs 0..2 and 5..7
        {"\"", 20, 19, 6, 5, 20, 3},  // runs 5..7 and 10..13
        {"#", 20, 18, 11, 5, 20, 3},  // left run 3 wide: 20 - 1.5 -> 18
        {"#", 1, 0, 11, 5, 2, 3},     // 1 - 1.5 = -0.5 -> 0, toward zero
        {"$", 3, 2, 16, 12, 3, 10},   // right run at the edge stops at column 29
    };
    const uint32_t lit = 0xFFFFFF;  // index 15 in white, on the 32-bit target
    for (const place_case& c : cases) {
        test_font t(tiny_image());
        target_surface out(40, 10);
        set_text_color(t.f, white);
        draw_text(t.f, out.s, c.pen, 2, c.text);
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pen));
        // Row 1 of the image is opaque and tells which source column is where.
        for (int i = 0; i < c.src_w; ++i) {
            EXPECT_EQ(read_pixel(out.s, c.dst_x + i, 2), column_color(out.s, c.src_x + i)) << i;
        }
        if (c.dst_x > 0) {
            EXPECT_EQ(read_pixel(out.s, c.dst_x - 1, 2), background);
        }
        EXPECT_EQ(read_pixel(out.s, c.dst_x + c.src_w, 2), background);
        // The body (index 15) is `advance` wide; the runs below it are clear.
        for (int x = 0; x < 40; ++x) {
            const bool in_body = x >= c.body_x && x < c.body_x + c.advance;
            EXPECT_EQ(read_pixel(out.s, x, 3), in_body ? lit : background) << "column " << x;
        }
        // Glyphs are height - 1 rows tall, from the top row given.
        EXPECT_EQ(read_pixel(out.s, c.body_x, 2 + tiny_height - 2), lit);
        EXPECT_EQ(read_pixel(out.s, c.body_x, 2 + tiny_height - 1), background);
        EXPECT_EQ(read_pixel(out.s, c.body_x, 1), background);
        EXPECT_EQ(text_width(t.f, c.text), c.advance);
    }
}

TEST(draw_text, space_is_as_wide_as_the_body_of_exclamation_mark) {
    test_font t(tiny_image());
    EXPECT_EQ(text_width(t.f, " "), 3);
    EXPECT_EQ(text_width(t.f, "  $ "), 3 + 3 + 10 + 3);
    EXPECT_EQ(text_width(t.f, ""), 0);

    target_surface spaced(40, 10), shifted(40, 10), blank(40, 10);
    draw_text(t.f, blank.s, 5, 2, " ");
    draw_text(t.f, blank.s, 5, 2, "");
    EXPECT_TRUE(blank.untouched());
    draw_text(t.f, spaced.s, 5, 2, "  $");
    draw_text(t.f, shifted.s, 11, 2, "$");
    EXPECT_TRUE(spaced.same_pixels(shifted));
}

// Control codes, unmapped codes from 128 up and glyphs past the image's runs
// take no room and draw nothing; nothing beyond the runs is read.
TEST(draw_text, characters_without_a_glyph_are_invisible_and_take_no_room) {
    SDL_Surface* uniform = make_uniform_font_image(4, 6);
    test_font full(uniform);
    test_font tiny(tiny_image());
    const unsigned char no_glyph[] = {1, 9, '\n', 31, 0x80, 0x81, 0x9B, 0xC8, 0xE0, 0xFF};
    for (unsigned char c : no_glyph) {
        const std::string lone(1, static_cast<char>(c));
        EXPECT_EQ(text_width(full.f, lone.c_str()), 0) << int(c);
        target_surface with(60, 10), without(60, 10);
        const std::string text = std::string("A") + lone + "B";
        draw_text(full.f, with.s, 4, 1, text.c_str());
        draw_text(full.f, without.s, 4, 1, "AB");
        EXPECT_TRUE(with.same_pixels(without)) << int(c);
    }
    // The tiny font has runs for four glyphs only: "%" and later have none.
    const char* beyond[] = {"%", "A", "~", "\xE8"};
    for (const char* text : beyond) {
        EXPECT_EQ(text_width(tiny.f, text), 0) << text;
        target_surface out(40, 10);
        draw_text(tiny.f, out.s, 10, 1, text);
        EXPECT_TRUE(out.untouched()) << text;
    }
    EXPECT_EQ(text_width(tiny.f, "!%!"), 6);
}

TEST(draw_text, font_with_too_few_runs_for_the_space) {
    // A single run: no "!" glyph, so the space has no width either.
    test_font one_run(make_font_image(10, 4, {{2, 4}}));
    EXPECT_EQ(one_run.f.bounds_count, 2);
    EXPECT_EQ(text_width(one_run.f, " ! "), 0);
    target_surface out(20, 8);
    draw_text(one_run.f, out.s, 3, 1, " ! ");
    EXPECT_TRUE(out.untouched());
}

TEST(draw_text, extra_letter_uses_its_own_glyph) {
    // Bodies 3, 4, 5, 6, 7, 3, ... so neighbouring glyphs differ in width.
    std::vector<int> bodies;
    for (int k = 0; k < 109; ++k)
        bodies.push_back(3 + k % 5);
    std::vector<marker_run> runs = runs_for_bodies(bodies, 2);
    test_font t(make_font_image(runs.back().stop, 6, runs));
    // 0xE8 (c with caron) is glyph 129, the 97th glyph of the image.
    const int k = 129 - 33;
    EXPECT_EQ(text_width(t.f, "\xE8"), bodies[k]);
    EXPECT_EQ(text_width(t.f, "\xE8\xE8"), 2 * bodies[k]);

    target_surface out(30, 10);
    draw_text(t.f, out.s, 10, 1, "\xE8");
    // The pen column shows the first body column of glyph 129 in the image.
    EXPECT_EQ(read_pixel(out.s, 10, 1), column_color(out.s, body_start(bodies, 2, k)));
    EXPECT_EQ(read_pixel(out.s, 10 + bodies[k] - 1, 1),
              column_color(out.s, body_start(bodies, 2, k) + bodies[k] - 1));
}

TEST(draw_text, clipped_to_the_targets_clip_rectangle) {
    test_font t(make_uniform_font_image(4, 6));
    set_text_color(t.f, white);
    target_surface out(40, 10);
    SDL_Rect clip = {0, 0, 8, 10};
    SDL_SetClipRect(out.s, &clip);
    draw_text(t.f, out.s, 2, 1, "ABCDEFGH");
    for (int y = 0; y < 10; ++y)
        for (int x = 8; x < 40; ++x)
            ASSERT_EQ(read_pixel(out.s, x, y), background) << x << "," << y;
    EXPECT_NE(read_pixel(out.s, 3, 2), background);
}

TEST(draw_text, nothing_happens_without_a_font) {
    bitmap_font empty;
    target_surface out(20, 10);
    draw_text(empty, out.s, 2, 2, "Hello");
    set_text_color(empty, white);
    EXPECT_EQ(text_width(empty, "Hello world"), 0);
    EXPECT_EQ(draw_text_wrapped(empty, out.s, 0, 0, "Hello world\n"), 0);
    char text[] = "abc def";
    EXPECT_EQ(line_break(empty, text, 10), 7);
    EXPECT_TRUE(out.untouched());
    // The program-wide forms with no font loaded.
    ASSERT_EQ(gfx_ctx().font.surface, nullptr);
    draw_text(out.s, 2, 2, "Hello");
    set_text_color(white);
    EXPECT_EQ(draw_text_wrapped(out.s, 0, 0, "Hello\n"), 0);
    EXPECT_TRUE(out.untouched());
}

TEST(text_color, ramp_on_entries_0_to_15_and_drawn_pixels_follow_it) {
    test_font t(make_uniform_font_image(4, 6));
    SDL_Palette* pal = t.image->format->palette;
    const SDL_Color before200 = pal->colors[200];

    set_text_color(t.f, {1.0f, 0.5f, 0.2f, 0.0f});  // alpha plays no part
    const int r = 255, g = 127, b = 51;
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(pal->colors[k].r, r * k / 15) << k;
        EXPECT_EQ(pal->colors[k].g, g * k / 15) << k;
        EXPECT_EQ(pal->colors[k].b, b * k / 15) << k;
    }
    EXPECT_EQ(pal->colors[16].r, 16);
    EXPECT_EQ(pal->colors[200].r, before200.r);
    EXPECT_EQ(pal->colors[marker_index].g, 0);

    // A pixel of intensity 7 in the body of "A" shows 7/15 of the colour.
    const int a_body = body_start(std::vector<int>(109, 4), 2, 'A' - 33);
    static_cast<Uint8*>(t.image->pixels)[3 * t.image->pitch + a_body] = 7;

    target_surface out(20, 10);
    draw_text(t.f, out.s, 5, 0, "A");
    EXPECT_EQ(read_pixel(out.s, 6, 1), SDL_MapRGB(out.s->format, r, g, b));
    EXPECT_EQ(read_pixel(out.s, 5, 2),
              SDL_MapRGB(out.s->format, r * 7 / 15, g * 7 / 15, b * 7 / 15));
    // Row 1 carries fixed palette colours, untouched by the text colour.
    EXPECT_EQ(read_pixel(out.s, 5, 0), column_color(out.s, a_body));

    // A new colour changes what is drawn next, over the same blit.
    set_text_color(t.f, {0.0f, 1.0f, 0.0f, 1.0f});
    draw_text(t.f, out.s, 5, 0, "A");
    EXPECT_EQ(read_pixel(out.s, 6, 1), SDL_MapRGB(out.s->format, 0, 255, 0));
}

TEST(text_color, components_out_of_range_wrap_to_8_bits) {
    test_font t(make_uniform_font_image(4, 6));
    set_text_color(t.f, {1.2f, -0.0f, 0.0f, 1.0f});
    SDL_Palette* pal = t.image->format->palette;
    // 1.2 * 255 = 306: entry 15 holds 306 & 255 = 50, entry 5 holds 102.
    EXPECT_EQ(pal->colors[15].r, 50);
    EXPECT_EQ(pal->colors[5].r, 102);
    // Absurd values must not crash the conversion.
    set_text_color(t.f, {1e30f, -1e30f, 0.5f, 1.0f});
    EXPECT_EQ(pal->colors[15].b, 127);
}

TEST(real_font, generated_font_has_every_glyph) {
    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/gfx/font.bmp";
    SDL_Surface* image = SDL_LoadBMP(path.c_str());
    if (!image)
        GTEST_SKIP() << "no generated font at " << path << " (the data forge makes it)";
    ASSERT_EQ(image->format->BitsPerPixel, 8);
    ASSERT_NE(image->format->palette, nullptr);

    test_font t(image);
    EXPECT_EQ(t.f.bounds_count, 220) << "a complete font has 110 marker runs";
    EXPECT_GT(t.f.height, 1);
    EXPECT_GT(text_width(t.f, " "), 0);
    for (int c = 33; c < 127; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        EXPECT_GT(text_width(t.f, text), 0) << "character " << c;
    }
    for (int i = 0; i < 15; ++i) {
        const char text[2] = {static_cast<char>(extra_letters[i]), 0};
        EXPECT_GT(text_width(t.f, text), 0) << "extra letter " << i;
    }

    // Drawn text lies in its band, starts near the pen and ends near its width.
    SDL_Surface* out = make_surface(320, 40, 16);
    SDL_FillRect(out, nullptr, 0);
    set_text_color(t.f, white);
    const char* text = "Vexalon \xE8\xF8";
    draw_text(t.f, out, 20, 5, text);
    const int width = text_width(t.f, text);
    int lit = 0, lo = 320, hi = -1;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (read_pixel(out, x, y) == 0)
                continue;
            ++lit;
            EXPECT_GE(y, 5);
            EXPECT_LT(y, 5 + t.f.height - 1);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_GE(lo, 20 - 4);
    EXPECT_LE(hi, 20 + width + 4);
    SDL_FreeSurface(out);
}
