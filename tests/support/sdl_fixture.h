// Headless SDL for tests: the dummy video driver and a 640 x 480 x 16 screen
// that the engine's `screen` points at, plus small surface helpers.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

// Starts SDL video with the dummy driver once per process and sets the
// engine's `screen` to a 640 x 480, 16-bit video surface. Safe to call often.
void start_headless_video(int width = 640, int height = 480, int bpp = 16);

// Starts SDL audio with the dummy driver and opens the mixer as the game does
// (22050 Hz, 16-bit stereo), unless it is open already, so that sounds load.
// 1 when the mixer is open.
int open_headless_mixer();

// A fixture that starts headless video and clears the screen to black.
class sdl_test : public ::testing::Test {
protected:
    void SetUp() override;
};

// A fixture on the game's forged data: headless video and the catalogue
// loaded from VEXALON_DATA_DIR (the test stays in its own folder), with the
// sound off, as the case's fresh context has it; TearDown frees the catalogue.
class forged_data_test : public sdl_test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A software surface of the given size and depth (8 gets a 256-entry palette
// of greys). Caller frees it.
SDL_Surface* make_surface(int width, int height, int bpp);

// Raw pixel value at (x, y) of a 1 to 4 byte surface (the game's pixel_value).
uint32_t read_pixel(SDL_Surface* surface, int x, int y);

// Installs, as the program's font, one whose every glyph is a solid block
// `body` pixels wide and `height` - 1 rows tall in the full text colour; the
// destructor puts the font back to none.
class block_font {
public:
    block_font(int body, int height);
    ~block_font();
    block_font(const block_font&) = delete;
    block_font& operator=(const block_font&) = delete;

    SDL_Surface* image;
};

// Moves the test into a fresh scratch folder named after the running test for
// its lifetime, and back out when it ends.
class in_scratch_dir {
public:
    in_scratch_dir();
    ~in_scratch_dir();
    in_scratch_dir(const in_scratch_dir&) = delete;
    in_scratch_dir& operator=(const in_scratch_dir&) = delete;

    std::string path;

private:
    std::string home_;
};

// A fresh scratch folder named after the running test (suite and name, then
// `suffix`), so tests of one binary running at the same time never share one.
std::string test_scratch_dir(const std::string& suffix = "");

// Writes `text` to `path`, creating parent folders.
void write_file(const std::string& path, const std::string& text);

// Reads a whole file; empty when missing.
std::string read_file(const std::string& path);

// A fresh, empty scratch folder under the test's working directory; the test
// may chdir into it.
std::string scratch_dir(const std::string& name);

// Copies the game's data that the build generates (VEXALON_DATA_DIR) into the
// current folder, so that a test's load logs and saved files stay in its own
// folder; "scores" and "The Best Players.url" are never brought along.
void copy_game_data_here();

// Runs `action` and returns what it wrote to the standard error stream.
template <typename F>
std::string stderr_of(F action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
