// The forged bitmap font: the exact image format the game's font reader
// expects, and glyphs that are present, sized and spaced sensibly.
#include <gtest/gtest.h>

#include <string>

#include "data_files.h"
#include "gfx/font.h"
#include "sdl_fixture.h"

namespace {

class font_data_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        image_ = SDL_LoadBMP(data_path("gfx/font.bmp").c_str());
        ASSERT_NE(image_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (image_)
            SDL_FreeSurface(image_);
    }
    uint8_t index_at(int x, int y) const {
        return static_cast<const uint8_t*>(image_->pixels)[y * image_->pitch + x];
    }

    SDL_Surface* image_ = nullptr;
};

TEST_F(font_data_test, is_an_8_bit_image_with_grey_levels_and_one_magenta_entry) {
    ASSERT_EQ(image_->format->BitsPerPixel, 8);
    ASSERT_NE(image_->format->palette, nullptr);
    EXPECT_GE(image_->h, 16);
    EXPECT_LE(image_->h, 20);
    const SDL_Palette* palette = image_->format->palette;
    ASSERT_EQ(palette->ncolors, 256);
    // Levels 1..15 are evenly rising greys; the game recolours 0..15 anyway,
    // but a viewer and the level order rely on them.
    for (int k = 1; k <= 15; ++k) {
        const SDL_Color& c = palette->colors[k];
        EXPECT_EQ(c.r, c.g) << "entry " << k;
        EXPECT_EQ(c.g, c.b) << "entry " << k;
        EXPECT_GT(c.r, palette->colors[k - 1].r) << "entry " << k;
    }
    // Exactly one entry is magenta, and none is near it: the game finds the
    // marker as the nearest palette colour to (255, 0, 255).
    int magenta = 0;
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = palette->colors[i];
        int distance = (255 - c.r) + c.g + (255 - c.b);
        if (distance == 0) {
            ++magenta;
        } else {
            EXPECT_GT(distance, 120) << "entry " << i << " is close to the marker colour";
        }
    }
    EXPECT_EQ(magenta, 1);
}

TEST_F(font_data_test, marker_row_has_110_runs_and_glyph_rows_use_only_levels) {
    const Uint32 marker = SDL_MapRGB(image_->format, 255, 0, 255);
    int runs = 0;
    bool in_run = false;
    for (int x = 0; x < image_->w; ++x) {
        bool is_marker = index_at(x, 0) == marker;
        if (is_marker && !in_run)
            ++runs;
        if (!is_marker) {
            EXPECT_EQ(index_at(x, 0), 0) << "column " << x << " of the marker row";
        }
        in_run = is_marker;
    }
    EXPECT_EQ(runs, 110);
    EXPECT_EQ(index_at(0, 0), 0) << "the top-left pixel is the transparent index";
    EXPECT_NE(index_at(image_->w - 1, 0), marker) << "the last run stops before the edge";
    for (int y = 1; y < image_->h; ++y) {
        for (int x = 0; x < image_->w; ++x) {
            ASSERT_LE(index_at(x, y), 15) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(font_data_test, game_reader_finds_every_glyph_with_ink_inside_its_rectangle) {
    bitmap_font f;
    ASSERT_TRUE(font_build(f, image_));
    // 110 runs: the 110th starts somewhere, a 111th does not exist.
    EXPECT_GT(f.glyph_bounds[2 * 109], 0);
    EXPECT_EQ(f.glyph_bounds[2 * 110], 0);
    EXPECT_EQ(f.glyph_bounds[2 * 110 + 1], 0);
    EXPECT_EQ(f.height, image_->h);

    std::vector<bool> covered(image_->w, false);
    for (int g = 33; g <= 141; ++g) {
        int n = 2 * (g - 33);
        int left = (f.glyph_bounds[n] + f.glyph_bounds[n + 1]) / 2;
        int right = (f.glyph_bounds[n + 2] + f.glyph_bounds[n + 3]) / 2;
        int ink = 0;
        for (int x = left; x < right; ++x) {
            covered[x] = true;
            for (int y = 1; y < image_->h; ++y)
                ink += index_at(x, y) != 0;
        }
        EXPECT_GT(ink, 0) << "glyph " << g << " is blank";
        EXPECT_GT(f.glyph_bounds[n + 2] - f.glyph_bounds[n + 1], 0) << "glyph " << g;
    }
    // Ink outside every glyph's drawn rectangle would never be shown.
    for (int x = 0; x < image_->w; ++x) {
        if (covered[x])
            continue;
        for (int y = 1; y < image_->h; ++y) {
            EXPECT_EQ(index_at(x, y), 0) << "stray ink at " << x << "," << y;
        }
    }
}

TEST_F(font_data_test, text_is_spaced_like_a_proportional_font) {
    bitmap_font f;
    ASSERT_TRUE(font_build(f, image_));
    const int space = text_width(f, " ");
    EXPECT_GE(space, 3);
    EXPECT_LE(space, 7);
    EXPECT_GT(text_width(f, "W"), text_width(f, "i"));
    // The extra letters stand in the game's order: each is as wide as its
    // base letter (d and t with a caron are wider, so they are left out).
    const struct {
        const char* accented;
        const char* base;
    } letters[] = {{"\xec", "e"}, {"\x9a", "s"}, {"\xe8", "c"}, {"\xf8", "r"}, {"\x9e", "z"},
                   {"\xfd", "y"}, {"\xe1", "a"}, {"\xed", "i"}, {"\xe9", "e"}, {"\xf2", "n"},
                   {"\xf3", "o"}, {"\xfa", "u"}, {"\xf9", "u"}};
    for (const auto& letter : letters) {
        EXPECT_NEAR(text_width(f, letter.accented), text_width(f, letter.base), 1)
            << "extra letter for " << letter.base;
    }
    // A ten-character word of average letters stays readable in a button.
    const int word = text_width(f, "Scoreboard");
    EXPECT_GE(word, 55);
    EXPECT_LE(word, 110);
}

}  // namespace
