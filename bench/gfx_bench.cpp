// Text drawing speed on the game's 640 x 480, 16-bit screen, reported as a
// ratio to one full-screen blit measured in the same run ("ratio_to_blit").
// Uses the generated font from the data folder (VEXALON_DATA_DIR, else the
// build's own data folder); without it, a plain stand-in font of the same
// layout is built in memory.
//   SDL_VIDEODRIVER=dummy ./build/bench/gfx_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "gfx/font.h"

namespace {

const char line40[] = "Score 00123456   Health 100   Bombs 3 ok";
static_assert(sizeof line40 == 41, "a line of 40 characters");

SDL_Surface* screen_surface = nullptr;
SDL_Surface* backdrop = nullptr;
SDL_Surface* font_image = nullptr;

// A font image of 110 runs two columns wide around glyph bodies six columns
// wide, each body a filled block of intensity 15.
SDL_Surface* stand_in_font() {
    const int glyphs = 109, body = 6, run = 2, height = 18;
    const int width = (glyphs + 1) * run + glyphs * body;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_Color pal[256] = {};
    pal[255].r = 255;
    pal[255].b = 255;
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, pal, 0, 256);
    SDL_FillRect(s, nullptr, 0);
    for (int k = 0; k <= glyphs; ++k) {
        SDL_Rect marker = {static_cast<Sint16>(k * (run + body)), 0, run, 1};
        SDL_FillRect(s, &marker, 255);
        if (k == glyphs)
            break;
        SDL_Rect block = {static_cast<Sint16>(marker.x + run), 3, body, height - 6};
        SDL_FillRect(s, &block, 15);
    }
    return s;
}

void set_up() {
    if (screen_surface)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        exit(1);
    }
    screen_surface = SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    const SDL_PixelFormat* f = screen_surface->format;
    backdrop = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_FillRect(backdrop, nullptr, SDL_MapRGB(backdrop->format, 30, 60, 90));

    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = std::string(dir ? dir : VEXALON_BUILD_DATA_DIR) + "/gfx/font.bmp";
    font_image = SDL_LoadBMP(path.c_str());
    if (!font_image) {
        fprintf(stderr, "no font at %s: using a stand-in font\n", path.c_str());
        font_image = stand_in_font();
    }
    font_init(font_image);
}

using bench_clock = std::chrono::steady_clock;

// Nanoseconds of one full-screen blit, measured once per run: the fastest
// of several batches, so a stray pause of the machine does not skew it.
double blit_ns() {
    static double ns = 0;
    if (ns > 0)
        return ns;
    const int batches = 10, rounds = 50;
    for (int b = 0; b < batches; ++b) {
        const auto start = bench_clock::now();
        for (int i = 0; i < rounds; ++i)
            SDL_BlitSurface(backdrop, nullptr, screen_surface, nullptr);
        const double batch =
            std::chrono::duration<double, std::nano>(bench_clock::now() - start).count() / rounds;
        if (ns == 0 || batch < ns)
            ns = batch;
    }
    return ns;
}

// Times the benchmark loop itself and reports it against the blit.
class ratio_timer {
public:
    explicit ratio_timer(benchmark::State& state) : state_(state), start_(bench_clock::now()) {}
    ~ratio_timer() {
        const double ns =
            std::chrono::duration<double, std::nano>(bench_clock::now() - start_).count();
        const double per_iteration = ns / static_cast<double>(state_.iterations());
        state_.counters["ratio_to_blit"] = per_iteration / blit_ns();
    }

private:
    benchmark::State& state_;
    bench_clock::time_point start_;
};

void full_screen_blit(benchmark::State& state) {
    set_up();
    blit_ns();
    ratio_timer timer(state);
    for (auto _ : state) {
        SDL_BlitSurface(backdrop, nullptr, screen_surface, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(full_screen_blit);

void draw_text_line_40(benchmark::State& state) {
    set_up();
    blit_ns();
    set_text_color({1.0f, 1.0f, 0.3f, 1.0f});
    ratio_timer timer(state);
    for (auto _ : state) {
        draw_text(screen_surface, 10, 10, line40);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_text_line_40);

// Every caller sets its colour before it draws: each pass changes the palette,
// so the blit has to map the font's colours again.
void set_text_color_then_draw_40(benchmark::State& state) {
    set_up();
    blit_ns();
    const rgba_color colors[2] = {{1.0f, 1.0f, 0.3f, 1.0f}, {0.2f, 0.8f, 1.0f, 1.0f}};
    int which = 0;
    ratio_timer timer(state);
    for (auto _ : state) {
        set_text_color(colors[which]);
        which ^= 1;
        draw_text(screen_surface, 10, 10, line40);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(set_text_color_then_draw_40);

}  // namespace

BENCHMARK_MAIN();
