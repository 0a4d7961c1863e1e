// The forged catalogue and texts read through the game's own loaders: every
// slot the game uses is filled without a complaint, and the authors text fits
// its area as the game wraps it.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gfx/text_wrap.h"
#include "sdl_fixture.h"

namespace {

// Image slots the game reads; each must be filled after loading, and their count must equal the
// number of images the catalogue lists.
const int used_images[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15};
const int used_sounds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Each test runs with the data directory as working directory, so the catalogue's relative file
// names resolve; TearDown frees the catalogue and returns to the directory saved in home_.
class catalogue_data_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(data_dir().c_str()), 0) << data_dir();
        // Audio and the game's mixer are opened only when not yet open; Mix_QuerySpec returns 0
        // while no mixer is open, so a second test reuses the first one's mixer.
        if (!SDL_WasInit(SDL_INIT_AUDIO))
            SDL_InitSubSystem(SDL_INIT_AUDIO);
        int rate;
        Uint16 format;
        int channels;
        if (!Mix_QuerySpec(&rate, &format, &channels)) {
            ASSERT_EQ(open_game_mixer(), 0) << SDL_GetError();
        }
    }
    void TearDown() override {
        free_catalogue();
        ASSERT_EQ(chdir(home_), 0);
    }

    // getcwd fails if the path is longer than this buffer, and the assertion in SetUp then stops
    // the test.
    char home_[4096];
};

TEST_F(catalogue_data_test, every_used_slot_loads_through_the_game_without_a_message) {
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both streams are captured so that any message the loader prints fails the test even when it
    // returns 1.
    int result = load_catalogue("datalist");
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, "");
    for (int slot : used_images)
        EXPECT_NE(engine_ctx().images[slot], nullptr) << "image slot " << slot;
    for (int slot : used_sounds)
        EXPECT_NE(engine_ctx().sounds[slot], nullptr) << "sound slot " << slot;
    // The click sound is the very pointer in sound slot 0.
    EXPECT_EQ(engine_ctx().click_sound, engine_ctx().sounds[0]);
    ASSERT_NE(gfx_ctx().font.surface, nullptr);
    EXPECT_EQ(gfx_ctx().font.surface->format->BitsPerPixel, 8);

    // Backgrounds are opaque; everything drawn over something is keyed.
    EXPECT_FALSE(engine_ctx().images[1]->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(engine_ctx().images[2]->flags & SDL_SRCCOLORKEY)
        << "marks are painted into the playfield";
    for (int slot : {3, 4, 5, 6, 7, 8, 9, 13, 14, 15}) {
        EXPECT_TRUE(engine_ctx().images[slot]->flags & SDL_SRCCOLORKEY) << "image slot " << slot;
    }
}

TEST_F(catalogue_data_test, catalogue_lines_fit_the_game_line_buffer) {
    catalogue_listing listing = read_catalogue("datalist");
    for (const std::string& line : listing.lines) {
        // Each catalogue line must fit the game's line buffer: at most 98 bytes.
        EXPECT_LE(line.size(), 98u) << line;
    }
    EXPECT_EQ(listing.images.size(), sizeof used_images / sizeof used_images[0]);
    EXPECT_EQ(listing.sounds.size(), sizeof used_sounds / sizeof used_sounds[0]);
}

// Wraps one paragraph as draw_text_wrapped does and returns its lines.
std::vector<std::string> wrap(const bitmap_font& f, const std::string& paragraph, int limit) {
    std::vector<std::string> lines;
    std::vector<char> work(paragraph.begin(), paragraph.end());
    work.push_back('\0');
    char* p = work.data();
    // line_break gives the byte count of the next line; a result of zero or less stops the loop so
    // it cannot spin in place.
    while (*p != '\n' && *p != '\0') {
        int n = line_break(f, p, limit);
        if (n <= 0)
            break;
        lines.push_back(std::string(p, n));
        p += n;
    }
    // An empty paragraph still takes one line of height.
    if (lines.empty())
        lines.push_back("");
    return lines;
}

TEST_F(catalogue_data_test, authors_text_fits_its_area_as_the_game_wraps_it) {
    ASSERT_EQ(load_catalogue("datalist"), 1);
    std::string text = read_file("english.txt");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The paragraph keeps its newline; because the text ends in one, find never returns npos
        // here.
        std::string paragraph = text.substr(start, end - start + 1);
        start = end + 1;
        ASSERT_LT(paragraph.size(), 1024u) << "read in one piece";
        for (unsigned char c : paragraph) {
            EXPECT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << "byte " << int(c);
            EXPECT_NE(c, '|') << "a bar would force a line break";
        }
        for (std::string line : wrap(gfx_ctx().font, paragraph, 440)) {
            // Trailing spaces and the newline are not drawn, so they are not measured.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\n'))
                line.pop_back();
            // A visible character beyond 440 pixels would be clipped.
            EXPECT_LE(text_width(gfx_ctx().font, line.c_str()), 440) << line;
            ++lines;
        }
    }
    // The total height must fit 350 pixels: with a 16-pixel font, 21 lines take 336 and pass, 22
    // take 352 and fail.
    EXPECT_LE(lines * gfx_ctx().font.height, 350) << lines << " lines";
    EXPECT_GE(lines, 8) << "credits, controls, bonuses and scoring";
}

}  // namespace
