// Text drawing speed, and the enlarged picture's copy to the window, on the
// game's 640 x 480, 16-bit screen, reported as a ratio to one full-screen
// blit measured in the same run ("ratio_to_blit").
//   SDL_VIDEODRIVER=dummy ./build/bench/gfx_bench
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gfx/picture_window.h"

namespace {

const char line40[] = "Score 00123456   Health 100   Bombs 3 ok";
static_assert(sizeof line40 == 41, "a line of 40 characters");

SDL_Surface* set_up() {
    SDL_Surface* target = bench_screen();
    if (gfx_ctx().font.surface != bench_font_image())
        font_init(bench_font_image());
    return target;
}

void full_screen_blit(benchmark::State& state) {
    set_up();
    ratio_timer timer(state);
    for (auto _ : state) {
        blit_full_screen();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(full_screen_blit);

void draw_text_line_40(benchmark::State& state) {
    SDL_Surface* target = set_up();
    set_text_color({1.0f, 1.0f, 0.3f, 1.0f});
    ratio_timer timer(state);
    for (auto _ : state) {
        draw_text(target, 10, 10, line40);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_text_line_40);

// Every caller sets its colour before it draws: each pass changes the palette,
// so the blit has to map the font's colours again.
void set_text_color_then_draw_40(benchmark::State& state) {
    SDL_Surface* target = set_up();
    const rgba_color colors[2] = {{1.0f, 1.0f, 0.3f, 1.0f}, {0.2f, 0.8f, 1.0f, 1.0f}};
    int which = 0;
    ratio_timer timer(state);
    for (auto _ : state) {
        set_text_color(colors[which]);
        which ^= 1;
        draw_text(target, 10, 10, line40);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(set_text_color_then_draw_40);

// The picture copied into a window enlarged `scale` times, as each changed
// frame is at VEXALON_SCALE 2 to 4 (the 640 x 480 screen into a surface of
// the same format, scale times as wide and high).
void scaled_present(benchmark::State& state) {
    SDL_Surface* picture = set_up();
    const int scale = static_cast<int>(state.range(0));
    const SDL_PixelFormat* f = picture->format;
    SDL_Surface* window = SDL_CreateRGBSurface(SDL_SWSURFACE, 640 * scale, 480 * scale,
                                               f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    if (!window) {
        state.SkipWithError("no window surface");
        return;
    }
    {
        ratio_timer timer(state);
        for (auto _ : state) {
            scale_picture(picture, window, picture_placement{scale, 0, 0});
            benchmark::ClobberMemory();
        }
    }
    SDL_FreeSurface(window);
}
BENCHMARK(scaled_present)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks(argc, argv);
}
