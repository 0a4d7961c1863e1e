// Shared set-up of the benchmarks: a headless 640 x 480, 16-bit screen, the
// game's font, and the full-screen blit that every case is measured against.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

// Starts SDL video with the dummy driver (unless another is chosen) once per
// run and returns the 640 x 480, 16-bit video surface.
SDL_Surface* bench_screen();

// The generated font image from the data folder (VEXALON_DATA_DIR, else the
// build's own data folder); without it, a stand-in of the same layout: 110
// marker runs around filled glyph bodies. Loaded once; owned here.
SDL_Surface* bench_font_image();

// CPU nanoseconds of one full-screen blit onto bench_screen(), measured once
// per run: the fastest of several batches, so a stray pause does not skew it.
double full_screen_blit_ns();

// One full-screen blit of a plain backdrop onto bench_screen().
void blit_full_screen();

// The reference case of every benchmark: full-screen blits in the timed loop,
// registered as BENCHMARK(full_screen_blit_case)->Name("full_screen_blit").
void full_screen_blit_case(benchmark::State& state);

// Times a benchmark's loop (CPU time of the thread) from construction to
// destruction and reports one iteration as the counter "ratio_to_blit".
class ratio_timer {
public:
    explicit ratio_timer(benchmark::State& state);
    ~ratio_timer();
    ratio_timer(const ratio_timer&) = delete;
    ratio_timer& operator=(const ratio_timer&) = delete;

private:
    benchmark::State& state_;
    double start_ = 0;
};
