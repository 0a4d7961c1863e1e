// The enlarged picture: every picture pixel becomes a square of scale x scale
// window pixels at its place, bars stay as they were, the window's edges cut
// the picture off, and window positions map back to the picture pixel shown.
#include "gfx/picture_window.h"

#include <gtest/gtest.h>

#include "sdl_fixture.h"

namespace {

// A picture whose every pixel differs from its neighbours: value from x and y.
uint32_t pattern(int x, int y, int bpp) {
    const uint32_t v = static_cast<uint32_t>(x * 131 + y * 7919 + 1);
    return bpp == 2 ? (v & 0xFFFF) : (v & 0xFFFFFF);
}

SDL_Surface* patterned(int w, int h, int bits) {
    SDL_Surface* s = make_surface(w, h, bits);
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * bpp;
            const uint32_t v = pattern(x, y, bpp);
            if (bpp == 2)
                *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(v);
            else
                *reinterpret_cast<Uint32*>(p) = v;
        }
    }
    return s;
}

const uint32_t bar_value = 0x1234;

struct scale_case {
    int bits;
    int scale;
    int window_w;
    int window_h;
    int left;
    int top;
};

class scale_picture_test : public ::testing::TestWithParam<scale_case> {};

TEST_P(scale_picture_test, every_window_pixel_is_its_picture_pixel_or_the_bar) {
    const scale_case c = GetParam();
    SDL_Surface* picture = patterned(40, 30, c.bits);
    SDL_Surface* window = make_surface(c.window_w, c.window_h, c.bits);
    ASSERT_TRUE(picture && window);
    SDL_FillRect(window, nullptr, bar_value);
    ASSERT_EQ(scale_picture(picture, window, picture_placement{c.scale, c.left, c.top}), 1);
    int picture_pixels = 0;
    for (int y = 0; y < c.window_h; ++y) {
        for (int x = 0; x < c.window_w; ++x) {
            const int px = x - c.left;
            const int py = y - c.top;
            const bool on_picture = px >= 0 && py >= 0 && px < 40 * c.scale && py < 30 * c.scale;
            const uint32_t want =
                on_picture ? pattern(px / c.scale, py / c.scale, picture->format->BytesPerPixel)
                           : bar_value;
            picture_pixels += on_picture;
            ASSERT_EQ(read_pixel(window, x, y), want) << "window pixel " << x << "," << y;
        }
    }
    EXPECT_GT(picture_pixels, 0);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(window);
}

INSTANTIATE_TEST_SUITE_P(
    cases, scale_picture_test,
    ::testing::Values(
        // The picture's own size, then doubled and tripled, filling the window.
        scale_case{16, 1, 40, 30, 0, 0}, scale_case{16, 2, 80, 60, 0, 0},
        scale_case{16, 3, 120, 90, 0, 0}, scale_case{16, 4, 160, 120, 0, 0},
        // Centred between bars, as in fullscreen: left and right, top and bottom.
        scale_case{16, 2, 100, 60, 10, 0}, scale_case{16, 3, 120, 110, 0, 10},
        // Larger than the window: the right and bottom edges cut it off, and a
        // placement left of and above the window cuts the first columns and rows.
        scale_case{16, 3, 100, 70, 0, 0}, scale_case{16, 2, 70, 50, -5, -3},
        // Other depths go through the byte-group copy.
        scale_case{32, 2, 90, 70, 5, 5}, scale_case{32, 3, 120, 90, 0, 0}));

TEST(scale_picture, refuses_surfaces_of_different_depths_and_leaves_the_window_alone) {
    SDL_Surface* picture = patterned(40, 30, 16);
    SDL_Surface* window = make_surface(80, 60, 32);
    SDL_FillRect(window, nullptr, bar_value);
    EXPECT_EQ(scale_picture(picture, window, picture_placement{2, 0, 0}), 0);
    EXPECT_EQ(read_pixel(window, 0, 0), bar_value);
    EXPECT_EQ(read_pixel(window, 79, 59), bar_value);
    EXPECT_EQ(scale_picture(nullptr, window, picture_placement{2, 0, 0}), 0);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(window);
}

struct map_case {
    picture_placement at;
    int window_x;
    int window_y;
    int want_x;
    int want_y;
};

TEST(window_to_picture, maps_window_positions_to_the_picture_pixel_shown_there) {
    const map_case cases[] = {
        // A click at (2x+1, 2y+1) of a doubled window lands on (x, y).
        {{2, 0, 0}, 2 * 100 + 1, 2 * 50 + 1, 100, 50},
        {{2, 0, 0}, 0, 0, 0, 0},
        {{2, 0, 0}, 1279, 959, 639, 479},
        // Tripled: all nine window pixels of a picture pixel map to it.
        {{3, 0, 0}, 3 * 200, 3 * 100, 200, 100},
        {{3, 0, 0}, 3 * 200 + 2, 3 * 100 + 2, 200, 100},
        {{3, 0, 0}, 3 * 200 + 3, 3 * 100, 201, 100},
        // Fullscreen with bars: the picture starts at (160, 60).
        {{2, 160, 60}, 160, 60, 0, 0},
        {{2, 160, 60}, 161 + 2 * 319, 61 + 2 * 239, 319, 239},
        // On a bar: the nearest edge of the picture.
        {{2, 160, 60}, 10, 5, 0, 0},
        {{2, 160, 60}, 1599, 1199, 639, 479},
        {{2, 160, 60}, 159, 700, 0, 320},
        // Unscaled, a position is itself.
        {{1, 0, 0}, 321, 123, 321, 123},
    };
    for (const map_case& c : cases) {
        int x = c.window_x;
        int y = c.window_y;
        window_to_picture(c.at, 640, 480, &x, &y);
        EXPECT_EQ(x, c.want_x) << "window " << c.window_x << "," << c.window_y << " scale "
                               << c.at.scale;
        EXPECT_EQ(y, c.want_y) << "window " << c.window_x << "," << c.window_y << " scale "
                               << c.at.scale;
    }
}

}  // namespace
