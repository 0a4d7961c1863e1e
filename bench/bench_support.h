// Shared set-up of the benchmarks: a headless 640 x 480, 16-bit screen, the
// game's font, and the full-screen blit that every case is measured against.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/platform.h"

// The main of every benchmark: makes the engine context of the run current
// unless one is already, then runs the benchmarks chosen by the command line. Returns the exit
// status.
int run_benchmarks(int argc, char** argv);

// Starts SDL video with the dummy driver (unless another is chosen) once per
// run and returns the 640 x 480, 16-bit video surface.
SDL_Surface* bench_screen();

// The generated font image from the data folder (VEXALON_DATA_DIR, else the
// build's own data folder); without it, a stand-in of the same layout: 110
// marker runs around filled glyph bodies. Loaded once; owned here.
SDL_Surface* bench_font_image();

// CPU nanoseconds of one full-screen blit onto bench_screen(), measured now:
// the mean of a few hundred blits, taken the same way as a case's own loop.
// A case takes it right before and right after its own timing, so the ratio
// compares two readings of the same moment of the machine (a reading taken
// once at start-up drifted by a factor of two over a run).
double reference_blit_ns();

// One full-screen blit of a plain backdrop onto bench_screen().
void blit_full_screen();

// The reference case of every benchmark: full-screen blits in the timed loop,
// registered as BENCHMARK(full_screen_blit_case)->Name("full_screen_blit").
void full_screen_blit_case(benchmark::State& state);

// Times a benchmark's loop (CPU time of the thread) from construction to
// destruction and reports one iteration as the counter "ratio_to_blit": its
// time over the mean of the reference blit read just before and just after.
class ratio_timer {
public:
    explicit ratio_timer(benchmark::State& state);
    ~ratio_timer();
    ratio_timer(const ratio_timer&) = delete;
    ratio_timer& operator=(const ratio_timer&) = delete;

private:
    benchmark::State& state_;
    double reference_before_ = 0;
    double start_ = 0;
};

// A seam whose every poll brings a mouse motion: the pointer walks over the
// 640 x 480 screen by (x_stride, y_stride) a step, so that each pass has an
// event and the widgets' hover tests run. With `pinned`, the mouse state
// stays at the centre with no button held, whatever the events said.
class moving_mouse : public platform_seam {
public:
    moving_mouse(unsigned x_stride, unsigned y_stride, bool pinned);
    int poll_event(SDL_Event* event) override;
    uint8_t mouse_state(int* x, int* y) override;

private:
    unsigned x_stride_;
    unsigned y_stride_;
    bool pinned_;
    unsigned step_ = 0;
};
