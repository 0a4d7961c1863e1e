// display_format against SDL_DisplayFormat itself: for every kind of image the
// catalogue may load (24-bit in either channel order, keyed or not, with a key
// colour that other colours collapse onto, odd widths with padded rows, and
// the depths left to SDL), the converted surface must be the same in format,
// flags, colour key and every pixel, and the loaded image must be unchanged.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <vector>

#include "case_name.h"
#include "engine/display_format.h"
#include "sdl_fixture.h"

namespace {

struct format_case {
    const char* name;
    int width;
    int height;
    int bpp;
    Uint32 rmask, gmask, bmask;
    bool keyed;
    Uint32 key_flags;  // besides SDL_SRCCOLORKEY
};

struct surface_free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface_ptr = std::unique_ptr<SDL_Surface, surface_free>;

// Bytes from a fixed sequence, with every eighth pixel the key's colour give
// or take a low bit, so that some pixels collapse onto the 16-bit key.
surface_ptr make_image(const format_case& c) {
    surface_ptr s(SDL_CreateRGBSurface(SDL_SWSURFACE, c.width, c.height, c.bpp, c.rmask, c.gmask,
                                       c.bmask, 0));
    if (!s)
        return s;
    if (c.bpp == 8) {
        SDL_Color colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                                  static_cast<Uint8>(i * 7), 0};
        SDL_SetColors(s.get(), colors, 0, 256);
    }
    unsigned lcg = 12345;
    for (int y = 0; y < c.height; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < c.width; ++x) {
            Uint8* p = row + x * s->format->BytesPerPixel;
            for (int k = 0; k < s->format->BytesPerPixel; ++k) {
                lcg = lcg * 1103515245u + 12345u;
                p[k] = static_cast<Uint8>(lcg >> 16);
            }
            if ((x + y) % 8 == 0) {
                const Uint32 near_key = SDL_MapRGB(s->format, 200 + (x & 1), 16 + (y & 3), 40);
                memcpy(p, &near_key, s->format->BytesPerPixel);
            }
        }
    }
    if (c.keyed)
        SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY | c.key_flags, SDL_MapRGB(s->format, 200, 16, 40));
    return s;
}

std::vector<Uint8> pixel_bytes(SDL_Surface* s) {
    std::vector<Uint8> bytes;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        bytes.insert(bytes.end(), row, row + s->w * s->format->BytesPerPixel);
    }
    SDL_UnlockSurface(s);
    return bytes;
}

class display_format_test : public sdl_test, public ::testing::WithParamInterface<format_case> {};

TEST_P(display_format_test, gives_what_sdl_gives) {
    const format_case& c = GetParam();
    surface_ptr ours_in = make_image(c);
    surface_ptr sdl_in = make_image(c);
    ASSERT_TRUE(ours_in && sdl_in);
    const std::vector<Uint8> before = pixel_bytes(ours_in.get());
    const Uint32 flags_before = ours_in->flags;

    surface_ptr ours(display_format(ours_in.get()));
    surface_ptr sdl(SDL_DisplayFormat(sdl_in.get()));
    ASSERT_TRUE(ours && sdl);

    EXPECT_EQ(ours->w, sdl->w);
    EXPECT_EQ(ours->h, sdl->h);
    EXPECT_EQ(ours->format->BitsPerPixel, sdl->format->BitsPerPixel);
    EXPECT_EQ(ours->format->Rmask, sdl->format->Rmask);
    EXPECT_EQ(ours->format->Gmask, sdl->format->Gmask);
    EXPECT_EQ(ours->format->Bmask, sdl->format->Bmask);
    EXPECT_EQ(ours->format->Amask, sdl->format->Amask);
    EXPECT_EQ(ours->flags, sdl->flags);
    EXPECT_EQ(ours->format->colorkey, sdl->format->colorkey);
    EXPECT_EQ(pixel_bytes(ours.get()), pixel_bytes(sdl.get()));

    // The loaded image is left as it was.
    EXPECT_EQ(ours_in->flags, flags_before);
    EXPECT_EQ(pixel_bytes(ours_in.get()), before);
}

const Uint32 le_r = 0xFF0000, le_g = 0x00FF00, le_b = 0x0000FF;

INSTANTIATE_TEST_SUITE_P(
    images, display_format_test,
    ::testing::Values(
        format_case{"bmp_order_plain", 37, 5, 24, le_r, le_g, le_b, false, 0},
        format_case{"bmp_order_keyed_rle", 37, 5, 24, le_r, le_g, le_b, true, SDL_RLEACCEL},
        format_case{"bmp_order_keyed", 30, 7, 24, le_r, le_g, le_b, true, 0},
        format_case{"one_pixel", 1, 1, 24, le_r, le_g, le_b, true, SDL_RLEACCEL},
        format_case{"odd_width_rows_padded", 3, 4, 24, le_r, le_g, le_b, false, 0},
        format_case{"rgb_order", 13, 6, 24, le_b, le_g, le_r, true, SDL_RLEACCEL},
        format_case{"full_screen", 640, 480, 24, le_r, le_g, le_b, false, 0},
        format_case{"left_to_sdl_8_bit", 9, 9, 8, 0, 0, 0, true, SDL_RLEACCEL},
        format_case{"left_to_sdl_32_bit", 9, 9, 32, le_r, le_g, le_b, true, 0},
        format_case{"left_to_sdl_16_bit", 9, 9, 16, 0xF800, 0x07E0, 0x001F, false, 0}),
    case_name());

// The screen's format decides: a 32-bit screen is left to SDL and still
// gives what SDL gives.
TEST(display_format_screen_test, other_screen_depths_match_sdl) {
    start_headless_video(64, 48, 32);
    const format_case c{"keyed", 21, 5, 24, le_r, le_g, le_b, true, SDL_RLEACCEL};
    surface_ptr ours_in = make_image(c);
    surface_ptr sdl_in = make_image(c);
    surface_ptr ours(display_format(ours_in.get()));
    surface_ptr sdl(SDL_DisplayFormat(sdl_in.get()));
    ASSERT_TRUE(ours && sdl);
    EXPECT_EQ(ours->format->BitsPerPixel, 32);
    EXPECT_EQ(ours->format->colorkey, sdl->format->colorkey);
    EXPECT_EQ(pixel_bytes(ours.get()), pixel_bytes(sdl.get()));
    // Back to the game's screen for the tests that follow.
    start_headless_video();
}

}  // namespace
