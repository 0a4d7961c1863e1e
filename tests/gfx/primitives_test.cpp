// Pixel stores, addresses, alpha mixing and the two rectangle outlines.
#include "gfx/primitives.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <set>
#include <utility>
#include <vector>

#include "gfx/font.h"
#include "sdl_fixture.h"

namespace {

const int depths[] = {8, 16, 24, 32};

// A surface of the given depth, every byte (padding included) set to `fill`.
SDL_Surface* filled_surface(int w, int h, int bpp, uint8_t fill = 0x5A) {
    SDL_Surface* s = make_surface(w, h, bpp);
    memset(s->pixels, fill, static_cast<size_t>(s->pitch) * s->h);
    return s;
}

std::vector<uint8_t> bytes_of(SDL_Surface* s) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

uint32_t low_bits(uint32_t v, int bpp) {
    return bpp == 32 ? v : v & ((1u << bpp) - 1);
}

using point = std::pair<int, int>;

// The pixels an outline from (x1, y1) to (x2, y2) covers on a w x h surface,
// each with the colour of its edge: rows y1 and y2 over x1..x2-1, then
// columns x1 and x2 over y1..y2-1, later writes winning.
std::vector<std::pair<point, uint32_t>> outline_pixels(int x1, int y1, int x2, int y2,
                                                       uint32_t top_left, uint32_t bottom_right) {
    std::vector<std::pair<point, uint32_t>> out;
    for (int x = x1; x < x2; ++x) {
        out.push_back({{x, y1}, top_left});
        out.push_back({{x, y2}, bottom_right});
    }
    for (int y = y1; y < y2; ++y) {
        out.push_back({{x1, y}, top_left});
        out.push_back({{x2, y}, bottom_right});
    }
    return out;
}

// Checks every pixel of `s`: the expected colour where the outline lies (and
// inside the surface), `old` everywhere else.
void expect_outline(SDL_Surface* s, const std::vector<std::pair<point, uint32_t>>& drawn,
                    uint32_t old) {
    std::vector<uint32_t> expected(static_cast<size_t>(s->w) * s->h, old);
    for (const auto& d : drawn) {
        const int x = d.first.first, y = d.first.second;
        if (x >= 0 && x < s->w && y >= 0 && y < s->h)
            expected[y * s->w + x] = d.second;
    }
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            ASSERT_EQ(read_pixel(s, x, y), expected[y * s->w + x]) << "at " << x << "," << y;
}

}  // namespace

TEST(put_pixel, stores_the_value_at_every_depth) {
    for (int bpp : depths) {
        SDL_Surface* s = filled_surface(7, 5, bpp);
        std::vector<uint8_t> before = bytes_of(s);
        put_pixel(s, 3, 2, 0xDEADBEEF);
        EXPECT_EQ(read_pixel(s, 3, 2), low_bits(0xDEADBEEF, bpp)) << bpp;
        // Only the bytes of that pixel changed.
        std::vector<uint8_t> after = bytes_of(s);
        const size_t at = 2 * s->pitch + 3 * s->format->BytesPerPixel;
        for (size_t i = 0; i < after.size(); ++i) {
            if (i >= at && i < at + s->format->BytesPerPixel)
                continue;
            ASSERT_EQ(after[i], before[i]) << bpp << " bits, byte " << i;
        }
        SDL_FreeSurface(s);
    }
}

TEST(put_pixel, three_byte_pixels_are_stored_low_byte_first) {
    SDL_Surface* s = filled_surface(4, 2, 24, 0x11);
    put_pixel(s, 1, 1, 0xAABBCCDD);
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + s->pitch + 3;
    EXPECT_EQ(p[-1], 0x11);
    EXPECT_EQ(p[0], 0xDD);
    EXPECT_EQ(p[1], 0xCC);
    EXPECT_EQ(p[2], 0xBB);
    EXPECT_EQ(p[3], 0x11);  // the top byte of the value is dropped
    SDL_FreeSurface(s);
}

TEST(put_pixel, points_outside_the_surface_write_nothing) {
    const point outside[] = {{7, 0},   {0, 5},       {-1, 0},      {0, -1},   {7, 5},
                             {-1, -1}, {INT_MIN, 2}, {2, INT_MAX}, {100, 100}};
    for (int bpp : depths) {
        SDL_Surface* s = filled_surface(7, 5, bpp);
        // The clip rectangle is not consulted, only the surface's size.
        SDL_Rect clip = {2, 2, 1, 1};
        SDL_SetClipRect(s, &clip);
        std::vector<uint8_t> before = bytes_of(s);
        for (const point& p : outside) {
            put_pixel(s, p.first, p.second, 0xFFFFFFFF);
            EXPECT_EQ(pixel_address(s, p.first, p.second), nullptr) << p.first << "," << p.second;
        }
        EXPECT_EQ(bytes_of(s), before) << bpp << " bits";
        put_pixel(s, 6, 4, 0x01010101);
        EXPECT_EQ(read_pixel(s, 6, 4), low_bits(0x01010101, bpp));
        SDL_FreeSurface(s);
    }
}

TEST(pixel_address, points_at_the_first_byte_of_the_pixel) {
    for (int bpp : depths) {
        SDL_Surface* s = filled_surface(9, 6, bpp);
        uint8_t* base = static_cast<uint8_t*>(s->pixels);
        EXPECT_EQ(pixel_address(s, 0, 0), base);
        EXPECT_EQ(pixel_address(s, 8, 5), base + 5 * s->pitch + 8 * s->format->BytesPerPixel);
        EXPECT_EQ(pixel_address(s, 9, 5), nullptr);
        EXPECT_EQ(pixel_address(s, 8, 6), nullptr);
        SDL_FreeSurface(s);
    }
}

TEST(pixel_value, reads_only_the_bytes_of_its_pixel_at_every_size) {
    // The pixel's bytes in memory order, its value, and the channels the
    // format reads from that value: 3-byte pixels come in both byte orders,
    // the value stays the bytes low first and SDL finds red where the masks say.
    struct read_case {
        int bpp;
        Uint32 masks[3];  // red, green, blue
        uint8_t bytes[4];
        uint32_t value;
        Uint8 rgb[3];
        const char* note;
    };
    const read_case cases[] = {
        {8, {0, 0, 0}, {0xA7}, 0xA7, {0xA7, 0xA7, 0xA7}, "palette index (grey palette)"},
        {16, {0xF800, 0x07E0, 0x001F}, {0xEF, 0xBE}, 0xBEEF, {0xBD, 0xDF, 0x7B}, "5-6-5"},
        {24,
         {0xFF0000, 0xFF00, 0xFF},
         {0xEE, 0xFF, 0xC0},
         0xC0FFEE,
         {0xC0, 0xFF, 0xEE},
         "3 bytes, blue first in memory"},
        {24,
         {0xFF, 0xFF00, 0xFF0000},
         {0xEE, 0xFF, 0xC0},
         0xC0FFEE,
         {0xEE, 0xFF, 0xC0},
         "3 bytes, red first in memory"},
        {32,
         {0xFF0000, 0xFF00, 0xFF},
         {0xEF, 0xBE, 0xAD, 0xDE},
         0xDEADBEEF,
         {0xAD, 0xBE, 0xEF},
         "4 bytes, the top byte kept"},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.note);
        SDL_Surface* s =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, c.bpp, c.masks[0], c.masks[1], c.masks[2], 0);
        ASSERT_NE(s, nullptr);
        if (c.bpp == 8) {
            SDL_Color greys[256];
            for (int i = 0; i < 256; ++i)
                greys[i].r = greys[i].g = greys[i].b = static_cast<Uint8>(i);
            SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, greys, 0, 256);
        }
        // Every other byte (neighbours and row padding) holds 0x5A, so a
        // reader that takes a byte too many or too few shows it.
        memset(s->pixels, 0x5A, static_cast<size_t>(s->pitch) * s->h);
        const int bytes = s->format->BytesPerPixel;
        ASSERT_EQ(bytes, c.bpp / 8);
        memcpy(static_cast<uint8_t*>(s->pixels) + 2 * s->pitch + 3 * bytes, c.bytes, bytes);

        EXPECT_EQ(pixel_value(s, 3, 2), c.value);
        const uint32_t filler = 0x5A5A5A5Au & (bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1);
        EXPECT_EQ(pixel_value(s, 2, 2), filler);
        EXPECT_EQ(pixel_value(s, 4, 2), filler);
        Uint8 r, g, b;
        SDL_GetRGB(pixel_value(s, 3, 2), s->format, &r, &g, &b);
        EXPECT_EQ(r, c.rgb[0]);
        EXPECT_EQ(g, c.rgb[1]);
        EXPECT_EQ(b, c.rgb[2]);
        // What put_pixel stores, pixel_value reads back unchanged.
        put_pixel(s, 0, 0, c.value);
        EXPECT_EQ(pixel_value(s, 0, 0), c.value);
        // The font's reader agrees on every size, both 3-byte orders included.
        EXPECT_EQ(GetPixel(s, 3, 2), c.value);
        // Outside the surface there is no pixel: all bits set.
        const point outside[] = {{-1, 0}, {5, 0}, {0, -1}, {0, 3}, {INT_MIN, INT_MAX}};
        for (const point& p : outside)
            EXPECT_EQ(pixel_value(s, p.first, p.second), 0xFFFFFFFFu) << p.first << "," << p.second;
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(pixel_value(nullptr, 0, 0), 0xFFFFFFFFu);
}

TEST(draw_outline, covers_both_rows_and_columns_but_not_the_far_corner) {
    for (int bpp : depths) {
        SCOPED_TRACE(bpp);
        SDL_Surface* s = make_surface(30, 20, bpp);
        SDL_FillRect(s, nullptr, 0x23);
        draw_outline(s, 10, 10, 20, 15, 0xC8);
        expect_outline(s, outline_pixels(10, 10, 20, 15, 0xC8, 0xC8), 0x23);
        EXPECT_EQ(read_pixel(s, 20, 15), 0x23u);
        EXPECT_EQ(read_pixel(s, 19, 15), 0xC8u);
        EXPECT_EQ(read_pixel(s, 20, 14), 0xC8u);
        SDL_FreeSurface(s);
    }
}

TEST(draw_outline, degenerate_and_partly_outside_rectangles) {
    struct rect_case {
        int x1, y1, x2, y2;
        const char* note;
    };
    const rect_case cases[] = {
        {5, 5, 5, 5, "a point: nothing"},
        {8, 3, 2, 9, "right edge left of the left one"},
        {-5, -5, 5, 5, "top-left corner outside"},
        {15, 12, 25, 30, "bottom-right corner outside"},
        {-1000000, 3, 1000000, 8, "far wider than the surface"},
        {2, INT_MIN / 2, 6, INT_MAX / 2, "far taller than the surface"},
        {40, 40, 50, 50, "wholly outside"},
    };
    for (const rect_case& c : cases) {
        SDL_Surface* s = make_surface(20, 16, 16);
        SDL_FillRect(s, nullptr, 0x0101);
        draw_outline(s, c.x1, c.y1, c.x2, c.y2, 0xF00F);
        SCOPED_TRACE(c.note);
        if (c.x1 > -1000 && c.y1 > -1000) {
            expect_outline(s, outline_pixels(c.x1, c.y1, c.x2, c.y2, 0xF00F, 0xF00F), 0x0101);
        } else if (c.x1 < -1000) {
            // Rows 3 and 8 across the whole surface; the columns lie far outside.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(read_pixel(s, x, y), (y == 3 || y == 8) ? 0xF00Fu : 0x0101u);
        } else {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(read_pixel(s, x, y), (x == 2 || x == 6) ? 0xF00Fu : 0x0101u);
        }
        SDL_FreeSurface(s);
    }
}

TEST(draw_outline_3d, styles_choose_the_colour_or_0_for_each_edge) {
    const uint32_t c = 0x7BEF;
    struct style_case {
        uint8_t style;
        uint32_t top_left;
        uint32_t bottom_right;
    };
    const style_case cases[] = {{0, c, 0}, {1, 0, c}, {2, c, c}, {3, 0, 0}, {255, 0, 0}};
    for (const style_case& sc : cases) {
        SCOPED_TRACE(static_cast<int>(sc.style));
        SDL_Surface* s = make_surface(30, 20, 16);
        SDL_FillRect(s, nullptr, 0x1111);
        draw_outline_3d(s, 4, 3, 14, 11, c, sc.style);
        expect_outline(s, outline_pixels(4, 3, 14, 11, sc.top_left, sc.bottom_right), 0x1111);
        // (x2, y1) belongs to the right edge, (x1, y2) to the bottom one.
        EXPECT_EQ(read_pixel(s, 14, 3), sc.bottom_right);
        EXPECT_EQ(read_pixel(s, 4, 11), sc.bottom_right);
        EXPECT_EQ(read_pixel(s, 4, 3), sc.top_left);
        EXPECT_EQ(read_pixel(s, 14, 11), 0x1111u);
        SDL_FreeSurface(s);
    }
    // Style 2 is the plain outline.
    SDL_Surface* a = make_surface(30, 20, 16);
    SDL_Surface* b = make_surface(30, 20, 16);
    SDL_FillRect(a, nullptr, 0x1111);
    SDL_FillRect(b, nullptr, 0x1111);
    draw_outline_3d(a, 1, 2, 25, 17, c, 2);
    draw_outline(b, 1, 2, 25, 17, c);
    EXPECT_EQ(bytes_of(a), bytes_of(b));
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

TEST(draw_outline_3d, flat_rectangle_keeps_the_drawing_order) {
    // With y1 = y2 the bottom edge is written after the top one, pixel by pixel.
    SDL_Surface* s = make_surface(10, 6, 16);
    SDL_FillRect(s, nullptr, 0x1111);
    draw_outline_3d(s, 2, 3, 6, 3, 0xFFFF, 0);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(read_pixel(s, x, 3), (x >= 2 && x < 6) ? 0u : 0x1111u);
    SDL_FreeSurface(s);
}

TEST(blend_pixel, alpha_0_keeps_red_green_and_blue) {
    struct keep_case {
        int bpp;
        uint32_t dst;
        uint32_t kept;  // what stays: bits outside the channels go to 0
    };
    const keep_case cases[] = {
        {8, 77, 77}, {16, 0xBEEF, 0xBEEF}, {24, 0x123456, 0x123456}, {32, 0xFF123456, 0x00123456}};
    for (const keep_case& c : cases) {
        SDL_Surface* s = make_surface(4, 4, c.bpp);
        put_pixel(s, 1, 1, c.dst);
        blend_pixel(s, 1, 1, c.bpp == 8 ? 200 : 0x00FFFFFF, 0);
        EXPECT_EQ(read_pixel(s, 1, 1), c.kept) << c.bpp;
        SDL_FreeSurface(s);
    }
}

TEST(blend_pixel, mask_rule_and_component_rule) {
    struct blend_case {
        int bpp;
        uint32_t dst;
        uint32_t color;
        uint8_t alpha;
        bool rgb;  // through blend_pixel_rgb instead of blend_pixel
        uint32_t expected;
        const char* note;
    };
    const blend_case cases[] = {
        {32, 0x000000, 0xFF8040, 255, false, 0xFE7F3F, "mask rule stops short at 255"},
        {32, 0x000000, 0xFF8040, 255, true, 0xFF8040, "component rule reaches the colour"},
        {24, 0x000000, 0xFF8040, 255, false, 0xFF8040, "3 bytes use the component rule"},
        {16, 0xFFFF, 0x0000, 128, false, 0x7BEF, "darker colour: wrap-around subtraction"},
        {16, 0x0000, 0xFFFF, 128, false, 0x7BEF, "lighter colour"},
        {16, 0xF800, 0x001F, 64, false, 0xB807, "each channel on its own"},
        {8, 0, 200, 128, false, 100, "palette: 200 * 128 / 255 = 100.4 -> grey 100"},
        {8, 50, 200, 255, false, 200, "palette: alpha 255 gives the colour"},
        {24, 0x102030, 0x000000, 51, true, 0x0C1926, "truncated toward zero"},
    };
    for (const blend_case& c : cases) {
        SDL_Surface* s = make_surface(3, 3, c.bpp);
        put_pixel(s, 2, 1, c.dst);
        if (c.rgb) {
            blend_pixel_rgb(s, 2, 1, c.color, c.alpha);
        } else {
            blend_pixel(s, 2, 1, c.color, c.alpha);
        }
        EXPECT_EQ(read_pixel(s, 2, 1), c.expected) << c.note;
        SDL_FreeSurface(s);
    }
}

TEST(blend_pixel, channel_in_the_top_byte_does_not_overflow) {
    // An RGBA-ordered 32-bit format: red in the top byte.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0xFF000000, 0x00FF0000,
                                          0x0000FF00, 0x000000FF);
    put_pixel(s, 0, 0, 0x00000000);
    blend_pixel(s, 0, 0, 0xFF000000, 128);
    EXPECT_EQ(read_pixel(s, 0, 0), 0x7F000000u);
    put_pixel(s, 1, 0, 0xFF0000FF);
    blend_pixel(s, 1, 0, 0x00000000, 128);
    EXPECT_EQ(read_pixel(s, 1, 0), 0x7F000000u);  // and the alpha byte goes to 0
    SDL_FreeSurface(s);
}

TEST(blend_pixel, points_outside_are_skipped) {
    for (int bpp : depths) {
        SDL_Surface* s = filled_surface(3, 3, bpp);
        std::vector<uint8_t> before = bytes_of(s);
        const point outside[] = {{-1, 0}, {3, 0}, {0, 3}, {0, -1}};
        for (const point& p : outside) {
            blend_pixel(s, p.first, p.second, 0xFFFFFF, 128);
            blend_pixel_rgb(s, p.first, p.second, 0xFFFFFF, 128);
        }
        EXPECT_EQ(bytes_of(s), before) << bpp;
        SDL_FreeSurface(s);
    }
}
