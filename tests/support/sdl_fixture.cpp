/*
 * Test helpers that start SDL on the dummy drivers, point the engine's screen at the video
 * surface, and give fixtures and guards for working folders and the program's font.
 * start_headless_video is the base that every fixture's SetUp runs first; forged_data_test adds
 * the catalogue loaded from the data folder, and in_scratch_dir gets its folder through
 * test_scratch_dir and scratch_dir.
 */
#include "sdl_fixture.h"

#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "font_builder.h"
#include "gfx/font.h"
#include "gfx/primitives.h"
#include "test_files.h"

void start_headless_video(int width, int height, int bpp) {
    // The 0 overwrite flag keeps any driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
            abort();
        }
        // Registered only on the first start, so SDL_Quit is queued once however often this runs.
        atexit(SDL_Quit);
    }
    SDL_Surface* s = SDL_GetVideoSurface();
    // The mode is set again only when the surface is missing or differs in size or depth, but the
    // engine's screen is set on every call, since each test starts on a fresh engine context.
    if (!s || s->w != width || s->h != height || s->format->BitsPerPixel != bpp) {
        s = SDL_SetVideoMode(width, height, bpp, SDL_SWSURFACE);
    }
    engine_ctx().screen = s;
}

int open_headless_mixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    // Nonzero means the mixer is open already, so it is reused rather than opened twice;
    // open_game_mixer reports success as 0.
    if (Mix_QuerySpec(&freq, &format, &channels))
        return 1;
    return open_game_mixer() == 0 ? 1 : 0;
}

void sdl_test::SetUp() {
    start_headless_video();
    SDL_SetClipRect(engine_ctx().screen, nullptr);
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
}

SDL_Surface* make_surface(int width, int height, int bpp) {
    Uint32 rm = 0, gm = 0, bm = 0;
    // 16 bits get 5-6-5 masks and 24 or 32 bits get a byte per channel; any other depth, 8
    // included, gets no masks.
    if (bpp == 16) {
        rm = 0xF800;
        gm = 0x07E0;
        bm = 0x001F;
    } else if (bpp == 24 || bpp == 32) {
        rm = 0xFF0000;
        gm = 0x00FF00;
        bm = 0x0000FF;
    }
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, rm, gm, bm, 0);
    if (s && bpp == 8) {
        // Index i is grey level i, so an 8-bit pixel value reads back as its brightness.
        SDL_Color greys[256];
        for (int i = 0; i < 256; ++i) {
            greys[i].r = greys[i].g = greys[i].b = static_cast<Uint8>(i);
        }
        SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, greys, 0, 256);
    }
    return s;
}

uint32_t read_pixel(SDL_Surface* s, int x, int y) {
    return pixel_value(s, x, y);
}

void write_file(const std::string& path, const std::string& text) {
    make_parent_dirs(path);
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string scratch_dir(const std::string& name) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        abort();
    // Parameterised test names hold slashes; the folder is one level deep.
    std::string flat = name;
    for (char& c : flat) {
        if (c == '/')
            c = '_';
    }
    std::string dir = std::string(cwd) + "/scratch-" + flat;
    // Example: "Bmp.Load/3" becomes <cwd>/scratch-Bmp.Load_3. A folder left from an earlier run is
    // removed first, so the result starts empty; a failed removal aborts.
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        abort();
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string test_scratch_dir(const std::string& suffix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return scratch_dir(std::string(test->test_suite_name()) + "." + test->name() + suffix);
}

void forged_data_test::SetUp() {
    sdl_test::SetUp();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const char* dir = getenv("VEXALON_DATA_DIR");
    ASSERT_NE(dir, nullptr);
    // The old folder is restored before the load result is checked, so a failed load does not
    // leave the test working in the data folder.
    ASSERT_EQ(chdir(dir), 0);
    const int loaded = load_catalogue("datalist");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(loaded, 1);
}

void forged_data_test::TearDown() {
    free_catalogue();
}

void copy_game_data_here() {
    std::filesystem::copy(getenv("VEXALON_DATA_DIR"), ".",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove("scores");
    std::filesystem::remove("The Best Players.url");
}

in_scratch_dir::in_scratch_dir() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        abort();
    // Saved before moving, so the destructor can return here.
    home_ = cwd;
    path = test_scratch_dir();
    if (chdir(path.c_str()) != 0)
        abort();
}

in_scratch_dir::~in_scratch_dir() {
    if (chdir(home_.c_str()) != 0)
        abort();
}

block_font::block_font(int body, int height) : image(make_block_font_image(109, body, height)) {
    font_build(gfx_ctx().font, image);
}

block_font::~block_font() {
    gfx_ctx().font = bitmap_font();
    SDL_FreeSurface(image);
}
