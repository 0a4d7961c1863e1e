// One pass of the game screen on the 640 x 480, 16-bit screen, reported as a
// ratio to one full-screen blit measured in the same run ("ratio_to_blit"):
// the game frame (background, update pass, player, spawners, draw pass,
// player, HUD) and the flip, in a heavy scene of 60 chasers, 3 crossers, 20
// bonuses, 500 shots and 4 blasts, with the generated data.
//
// The scene is held still so that every pass does the same work: the clock
// stands (shots and blasts never expire) and the frame time is 0 (nothing
// moves). No shot touches a target, so each one looks for one through the
// scene's grid of target places every pass without ever finding it.
//   SDL_VIDEODRIVER=dummy ./build/bench/game_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "app/app_context.h"
#include "bench_support.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/frame_input.h"
#include "engine/platform.h"
#include "game/bonus.h"
#include "game/chaser.h"
#include "game/crosser.h"
#include "game/player.h"

namespace {

// A standing clock, a still mouse with no button held, no keys, and a fixed
// sequence of random numbers.
class still_platform : public platform_seam {
public:
    uint32_t ticks() override { return 100000; }
    uint8_t mouse_state(int* x, int* y) override {
        if (x)
            *x = 600;
        if (y)
            *y = 40;
        return 0;
    }
    uint8_t walk_keys() override { return 0; }  // the figure stands still
    int random() override {
        lcg_ = lcg_ * 1103515245u + 12345u;
        return static_cast<int>((lcg_ >> 1) & 0x3fffffff);
    }

private:
    unsigned lcg_ = 2002;
};
still_platform still;

void load_data() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    engine_ctx().screen = bench_screen();
    set_platform(&still);
    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = dir ? dir : VEXALON_BUILD_DATA_DIR;
    if (chdir(path.c_str()) != 0 || !load_catalogue("datalist")) {
        fprintf(stderr, "no game data in %s: build the vexalon_data target first\n", path.c_str());
        exit(1);
    }
}

bool touches_target(float x, float y) {
    entity probe;
    probe.x = x;
    probe.y = y;
    probe.radius = 2;
    if (!app_ctx().game.ring)
        return false;
    entity* e = app_ctx().game.ring->next;
    for (;;) {
        if (e->kind == kind_target && e->overlaps_circle(probe))
            return true;
        if (e == app_ctx().game.ring)
            return false;
        e = e->next;
    }
}

void build_heavy_scene() {
    app_ctx().game.clear();
    app_ctx().game.reset_game(nullptr);
    app_ctx().game.frame_time = 0;
    // The pass's record: the standing clock, the pointer where the still
    // mouse is, nothing held.
    app_ctx().game.input = frame_input();
    app_ctx().game.input.clock = still.ticks();
    app_ctx().game.input.pointer_x = 600;
    app_ctx().game.input.pointer_y = 40;
    app_ctx().game.next_bonus_time = 0xffffffffu;  // no new bonus
    app_ctx().game.player.bombs = 5;

    for (int i = 0; i < 60; ++i) {
        // Two rings around the player, outside its reach.
        const float a = i * 0.1047f;
        const float r = i % 2 ? 120.0f : 200.0f;
        add_chaser(app_ctx().game, 320 + r * cosf(a), 240 + r * sinf(a) * 0.9f, i % 2);
    }
    add_crosser(app_ctx().game, 80, 60);
    add_crosser(app_ctx().game, 560, 420);
    add_crosser(app_ctx().game, 80, 420);
    for (int i = 0; i < 20; ++i)
        add_bonus(app_ctx().game, 40 + (i * 157) % 560, 30 + (i * 89) % 420, i % 5 ? 1 : 0);
    // Shots everywhere a target is not, so none of them dies.
    int shots = 0;
    for (int k = 0; shots < 500; ++k) {
        const int x = 5 + (k * 37) % 630;
        const int y = 5 + (k * 101) % 470;
        if (touches_target(x, y))
            continue;
        if (add_shot(app_ctx().game, x, y, x + 1, y + 1, 40, 500))
            ++shots;
    }
    for (int i = 0; i < 4; ++i)
        drop_bomb(app_ctx().game, 150 + i * 110, 460);
}

int ring_size() {
    int n = 0;
    for (entity* e = app_ctx().game.ring ? app_ctx().game.ring->next : nullptr; e;
         e = e == app_ctx().game.ring ? nullptr : e->next)
        ++n;
    return n;
}

BENCHMARK(full_screen_blit_case)->Name("full_screen_blit");

// The game screen's whole pass: the frame and the flip.
void game_pass_heavy_scene(benchmark::State& state) {
    load_data();
    build_heavy_scene();
    const int before = ring_size();
    {
        ratio_timer timer(state);
        for (auto _ : state) {
            app_ctx().game.run_frame();
            SDL_Flip(engine_ctx().screen);
            benchmark::ClobberMemory();
        }
    }
    state.counters["entities"] = ring_size();
    if (ring_size() != before)
        state.SkipWithError("the scene did not hold still");
    app_ctx().game.clear();
}
BENCHMARK(game_pass_heavy_scene);

// The update pass alone in the same scene: mostly the shots' walk of the ring.
void update_pass_heavy_scene(benchmark::State& state) {
    load_data();
    build_heavy_scene();
    ratio_timer timer(state);
    for (auto _ : state) {
        app_ctx().game.update_all();
        benchmark::ClobberMemory();
    }
    app_ctx().game.clear();
}
BENCHMARK(update_pass_heavy_scene);

// The draw pass alone in the same scene: one blit per entity.
void draw_pass_heavy_scene(benchmark::State& state) {
    load_data();
    build_heavy_scene();
    ratio_timer timer(state);
    for (auto _ : state) {
        app_ctx().game.draw_all();
        benchmark::ClobberMemory();
    }
    app_ctx().game.clear();
}
BENCHMARK(draw_pass_heavy_scene);

}  // namespace

int main(int argc, char** argv) {
    // The engine's context first: the application's game scene plays in it.
    // Static: SDL's exit handler may still read them after main.
    static engine_context engine;
    set_current_context(&engine);
    static app_context app;
    set_current_app_context(&app);
    return run_benchmarks(argc, argv);
}
