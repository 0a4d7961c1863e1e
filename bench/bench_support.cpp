#include "bench_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "engine/current_context.h"
#include "font_builder.h"

namespace {

// CPU time of this thread in nanoseconds: the machine may be busy with other
// work, and drawing is pure CPU work, so this is what the ratios compare.
double cpu_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

SDL_Surface* video = nullptr;
SDL_Surface* backdrop = nullptr;
SDL_Surface* font_image = nullptr;

// 109 glyphs 6 wide between 2-pixel runs, the last run at the right edge;
// each body a block of rows 3 to 14 of 18.
SDL_Surface* stand_in_font() {
    const int height = 18;
    std::vector<marker_run> runs = uniform_runs(109, 6, 2);
    return build_font_image({runs.back().stop, height, runs, palette_plain, 3, height - 3, false});
}

}  // namespace

int run_benchmarks(int argc, char** argv) {
    // Static: SDL's exit handler may still read the context after main. A
    // benchmark that makes its contexts itself has made them current already.
    static engine_context context;
    if (!current_context())
        set_current_context(&context);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

SDL_Surface* bench_screen() {
    if (video)
        return video;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        exit(1);
    }
    video = SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    if (!video) {
        fprintf(stderr, "cannot set the video mode: %s\n", SDL_GetError());
        exit(1);
    }
    const SDL_PixelFormat* f = video->format;
    backdrop = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_FillRect(backdrop, nullptr, SDL_MapRGB(backdrop->format, 30, 60, 90));
    return video;
}

SDL_Surface* bench_font_image() {
    if (font_image)
        return font_image;
    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = std::string(dir ? dir : VEXALON_BUILD_DATA_DIR) + "/gfx/font.bmp";
    font_image = SDL_LoadBMP(path.c_str());
    if (!font_image) {
        fprintf(stderr, "no font at %s: using a stand-in font\n", path.c_str());
        font_image = stand_in_font();
    }
    return font_image;
}

void blit_full_screen() {
    SDL_BlitSurface(backdrop, nullptr, bench_screen(), nullptr);
}

void full_screen_blit_case(benchmark::State& state) {
    bench_screen();
    ratio_timer timer(state);
    for (auto _ : state) {
        blit_full_screen();
        benchmark::ClobberMemory();
    }
}

double reference_blit_ns() {
    bench_screen();
    const int rounds = 200;
    const double start = cpu_ns();
    for (int i = 0; i < rounds; ++i) {
        blit_full_screen();
        benchmark::ClobberMemory();
    }
    return (cpu_ns() - start) / rounds;
}

ratio_timer::ratio_timer(benchmark::State& state) : state_(state) {
    reference_before_ = reference_blit_ns();  // read before the clock starts
    start_ = cpu_ns();
}

ratio_timer::~ratio_timer() {
    const double per_iteration = (cpu_ns() - start_) / static_cast<double>(state_.iterations());
    const double reference = (reference_before_ + reference_blit_ns()) / 2;
    state_.counters["ratio_to_blit"] = per_iteration / reference;
}

moving_mouse::moving_mouse(unsigned x_stride, unsigned y_stride, bool pinned)
    : x_stride_(x_stride), y_stride_(y_stride), pinned_(pinned) {}

int moving_mouse::poll_event(SDL_Event* event) {
    memset(event, 0, sizeof *event);
    event->type = SDL_MOUSEMOTION;
    event->motion.x = static_cast<Uint16>((step_ * x_stride_) % 640);
    event->motion.y = static_cast<Uint16>((step_ * y_stride_) % 480);
    ++step_;
    return 1;
}

uint8_t moving_mouse::mouse_state(int* x, int* y) {
    if (!pinned_)
        return platform_seam::mouse_state(x, y);
    if (x)
        *x = 320;
    if (y)
        *y = 240;
    return 0;
}
