// The forged sprites against the way the game cuts them into frames: sizes,
// frames that hold their whole figure, the colour key, and the direction of
// the player's frames.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "data_files.h"
#include "engine/catalogue.h"
#include "sdl_fixture.h"

namespace {

// Pixels equal to this value count as clear in every test below; the game keys sprites by the
// top-left pixel, so each image must hold this value there.
const rgb_value key = {255, 0, 255};

// How the game cuts an image into frames.
enum class cut {
    square,        // frame k at x = k * height, height x height
    equal_width,   // frame k at x = k * width / frames
    player_pitch,  // frame k at x = 50 k, height x height
};

// One row per checked image: slot finds the file through the catalogue, how and frames give the
// frame layout, min_side and max_side bound the image height, and what only labels failures.
struct sprite_case {
    int slot;
    const char* what;
    cut how;
    int frames;
    int min_side;  // frame height range that fits the game's collision sizes
    int max_side;
    bool solid_centre;  // the figure covers the frame's centre pixel
};

// Player row, traced: 24 frames cut at a 50-pixel pitch, so an image 40 high must be 50 * 23 + 40
// = 1190 wide.
const sprite_case sprites[] = {
    {3, "player", cut::player_pitch, 24, 20, 50, true},
    {4, "cursor", cut::equal_width, 1, 16, 40, true},
    {5, "shot", cut::equal_width, 1, 3, 8, true},
    {6, "bonus", cut::equal_width, 2, 10, 20, true},
    {7, "bite mark", cut::equal_width, 1, 6, 20, true},
    {8, "green chaser", cut::square, 2, 20, 32, true},
    {9, "violet chaser", cut::square, 2, 20, 32, true},
    {13, "blast", cut::equal_width, 4, 50, 70, false},
    {14, "bomb icon", cut::equal_width, 1, 10, 20, true},
    {15, "crosser", cut::square, 3, 80, 100, true},
};

struct frame_box {
    int x, y, w, h;
};

// Every box starts at y = 0. An equal_width image 60 wide with 4 frames gives boxes 15 wide at x =
// 0, 15, 30 and 45. If the width is not a multiple of the frame count, the rest of the width falls
// outside every box.
frame_box frame_of(const sprite_case& c, SDL_Surface* s, int k) {
    switch (c.how) {
        case cut::square:
            return frame_box{k * s->h, 0, s->h, s->h};
        case cut::player_pitch:
            return frame_box{k * 50, 0, s->h, s->h};
        case cut::equal_width:
        default:
            return frame_box{k * (s->w / c.frames), 0, s->w / c.frames, s->h};
    }
}

class sprite_data_test : public sdl_test {
protected:
    void SetUp() override {
        // The base fixture's setup runs before the catalogue is read.
        sdl_test::SetUp();
        listing_ = read_catalogue(data_path("datalist"));
    }
    // Maps a catalogue slot to its image path, using the listing read in SetUp.
    std::string path_of(int slot) { return data_path(image_file_of(listing_, slot)); }

    catalogue_listing listing_;
};

TEST_F(sprite_data_test, frames_match_the_cut_and_hold_their_whole_figure) {
    for (const sprite_case& c : sprites) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = load_rgb(path_of(c.slot));
        ASSERT_NE(s, nullptr) << path_of(c.slot);
        EXPECT_GE(s->h, c.min_side);
        EXPECT_LE(s->h, c.max_side);
        switch (c.how) {
            case cut::square:
                EXPECT_EQ(s->w, c.frames * s->h);
                break;
            case cut::player_pitch:
                // Frames start 50 apart and the last is h wide; with h under 50, columns between
                // frames belong to none and are checked as clear further down.
                EXPECT_EQ(s->w, 50 * (c.frames - 1) + s->h);
                break;
            case cut::equal_width:
                EXPECT_EQ(s->w % c.frames, 0);
                // Within 2 pixels of square, so 60 / 4 = 15 passes for heights from 13 to 17.
                EXPECT_NEAR(s->w / c.frames, s->h, 2) << "frames are about square";
                break;
        }
        EXPECT_EQ(rgb_at(s, 0, 0), key) << "the game keys sprites by the top-left pixel";

        // Marks each column some frame covers; unmarked columns are checked afterwards.
        std::vector<bool> in_frame(s->w, false);
        for (int k = 0; k < c.frames; ++k) {
            frame_box f = frame_of(c, s, k);
            int opaque = 0;
            for (int y = f.y; y < f.y + f.h; ++y) {
                for (int x = f.x; x < f.x + f.w; ++x) {
                    in_frame[x] = true;
                    bool clear = rgb_at(s, x, y) == key;
                    opaque += !clear;
                    // A figure touching its frame's edge would be cut off.
                    bool edge = x == f.x || y == f.y || x == f.x + f.w - 1 || y == f.y + f.h - 1;
                    // A single-frame image may run to its borders; only multi-frame strips need a
                    // clear ring around each frame.
                    if (edge && c.frames > 1) {
                        EXPECT_TRUE(clear) << "frame " << k << " at " << x << "," << y;
                    }
                }
            }
            // More than 2% of the frame must be opaque: a 20 x 20 frame gives 400 / 50 = 8, so 9
            // or more pixels.
            EXPECT_GT(opaque, f.w * f.h / 50) << "frame " << k << " is (almost) empty";
            if (c.solid_centre) {
                // f.h / 2 serves as the centre row because every box starts at y = 0.
                EXPECT_FALSE(rgb_at(s, f.x + f.w / 2, f.h / 2) == key) << "frame " << k;
            }
        }
        // Columns that belong to no frame (the player's gaps) stay clear.
        for (int x = 0; x < s->w; ++x) {
            if (in_frame[x])
                continue;
            for (int y = 0; y < s->h; ++y)
                EXPECT_EQ(rgb_at(s, x, y), key) << x << "," << y;
        }
        SDL_FreeSurface(s);
    }
}

// Counts the key pixels in the plain load, then the pixels equal to the colour key after the
// 16-bit load. The counts differ if some figure colour and the key become the same 16-bit value,
// or if a key pixel does not.
TEST_F(sprite_data_test, no_figure_pixel_turns_transparent_on_the_16_bit_screen) {
    for (const sprite_case& c : sprites) {
        SCOPED_TRACE(c.what);
        SDL_Surface* plain = load_rgb(path_of(c.slot));
        ASSERT_NE(plain, nullptr);
        int clear = 0;
        for (int y = 0; y < plain->h; ++y) {
            for (int x = 0; x < plain->w; ++x)
                clear += rgb_at(plain, x, y) == key;
        }
        SDL_FreeSurface(plain);

        SDL_Surface* shown = load_image_file(path_of(c.slot).c_str(), 1);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->format->BitsPerPixel, 16);
        ASSERT_TRUE(shown->flags & SDL_SRCCOLORKEY);
        int keyed = 0;
        // The pixels are read directly, so the surface is locked until the count is done.
        SDL_LockSurface(shown);
        for (int y = 0; y < shown->h; ++y) {
            for (int x = 0; x < shown->w; ++x)
                keyed += read_pixel(shown, x, y) == shown->format->colorkey;
        }
        SDL_UnlockSurface(shown);
        SDL_FreeSurface(shown);
        EXPECT_EQ(keyed, clear);
    }
}

TEST_F(sprite_data_test, player_frame_k_points_15_k_degrees_counter_clockwise_from_right) {
    SDL_Surface* s = load_rgb(path_of(3));
    ASSERT_NE(s, nullptr);
    // Frames are h x h squares, so the same centre serves each frame.
    const float centre = s->h / 2.0f;
    for (int k = 0; k < 24; ++k) {
        // The nozzle's tip is the figure's farthest point from the centre.
        float best = -1.0f;
        float angle = 0.0f;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->h; ++x) {
                if (rgb_at(s, 50 * k + x, y) == key)
                    continue;
                // The +0.5 measures from the middle of the pixel, not its corner.
                float dx = x + 0.5f - centre;
                float dy = y + 0.5f - centre;
                float d = dx * dx + dy * dy;
                // Strict > keeps the first of equally distant pixels in scan order.
                if (d > best) {
                    best = d;
                    // dy is negated because screen y grows downwards. A pixel straight above the
                    // centre has dx = 0, dy < 0, giving 90 degrees, which frame 6 expects.
                    angle = atan2f(-dy, dx) * 180.0f / 3.14159265f;
                }
            }
        }
        float expected = 15.0f * k;
        // Wraps the difference into [-180, 180). Angle 350 against expected 0 gives (350 + 540)
        // mod 360 - 180 = -10, which passes.
        float off = fmodf(angle - expected + 540.0f, 360.0f) - 180.0f;
        EXPECT_LE(fabsf(off), 10.0f) << "frame " << k << " points at " << angle;
    }
    SDL_FreeSurface(s);
}

TEST_F(sprite_data_test, crosser_moving_right_is_the_mirror_of_moving_left) {
    SDL_Surface* s = load_rgb(path_of(15));
    ASSERT_NE(s, nullptr);
    const int side = s->h;
    int differences = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Column x of the first frame must match column 2 * side - 1 - x of the second. With
            // side 90, column 0 pairs with 179, the second frame's last column.
            differences += !(rgb_at(s, x, y) == rgb_at(s, 2 * side - 1 - x, y));
        }
    }
    EXPECT_EQ(differences, 0);
    SDL_FreeSurface(s);
}

TEST_F(sprite_data_test, backgrounds_fill_the_screen_and_splashes_fit_it) {
    // Slots 1 and 2 must be exactly the 640 x 480 screen.
    for (int slot : {1, 2}) {
        SDL_Surface* s = load_rgb(path_of(slot));
        ASSERT_NE(s, nullptr) << slot;
        EXPECT_EQ(s->w, 640);
        EXPECT_EQ(s->h, 480);
        SDL_FreeSurface(s);
    }
    // Splash images may be smaller than the screen but not larger.
    for (const char* splash : {"gfx/Tolmen.bmp", "gfx/kestrune2002.bmp"}) {
        SDL_Surface* s = load_rgb(data_path(splash));
        ASSERT_NE(s, nullptr) << splash;
        EXPECT_LE(s->w, 640);
        EXPECT_LE(s->h, 480);
        SDL_FreeSurface(s);
    }
}

TEST_F(sprite_data_test, list_box_arrows_are_an_8_bit_2_by_2_grid_keyed_by_the_first_byte) {
    SDL_Surface* s = SDL_LoadBMP(data_path("arrow.bmp").c_str());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->BitsPerPixel, 8) << "the key is the first pixel byte, a palette index";
    const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
    // The clear value is a palette index, not a colour, so cells are compared byte by byte.
    const uint8_t clear = pixels[0];
    const int cw = s->w / 2;
    const int ch = s->h / 2;
    EXPECT_EQ(s->w % 2, 0);
    EXPECT_EQ(s->h % 2, 0);
    // Each cell holds one glyph; the ink leans the way the arrow points:
    // up and down in column 0, left and right in column 1.
    const int lean[2][2][2] = {{{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}};
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            long sx = 0, sy = 0, n = 0;
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    // Rows are stepped by pitch, which can exceed the width in bytes.
                    if (pixels[(row * ch + y) * s->pitch + column * cw + x] == clear)
                        continue;
                    // Twice each pixel's offset from the cell centre, kept in integers: with cw =
                    // 16, x = 0 adds -15 and x = 15 adds +15.
                    sx += 2 * x + 1 - cw;
                    sy += 2 * y + 1 - ch;
                    ++n;
                }
            }
            ASSERT_GT(n, 0) << "cell " << column << "," << row;
            // The tip is narrow, the base wide: the centroid lies towards the base.
            int dx = lean[column][row][0];
            int dy = lean[column][row][1];
            // A negative dot product of the centroid offset with the pointing direction puts the
            // ink's weight behind the tip.
            EXPECT_LT((sx * dx + sy * dy), 0) << "cell " << column << "," << row;
        }
    }
    SDL_FreeSurface(s);
}

}  // namespace
