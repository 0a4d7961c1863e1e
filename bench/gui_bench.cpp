// One pass of the GUI event loop on the game's 640 x 480, 16-bit screen,
// reported as a ratio to one full-screen blit measured in the same run
// ("ratio_to_blit"): a main menu of 20 buttons and labels, and a table filled
// to all 500 slots. Each pass takes one mouse motion, runs the menu's loop
// function, lets every widget handle the event and draw, and flips. Text uses
// the benchmarks' font (bench_support.h).
//   SDL_VIDEODRIVER=dummy ./build/bench/gui_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include "bench_support.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "gfx/font.h"
#include "gui/button.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/label.h"

namespace {

// Every poll brings a mouse motion across the menu; no sleeping, no display.
// The mouse state stays at the centre.
moving_mouse mouse(1, 7, true);

// The menu's loop function ends the loop after the pass it runs in.
int one_pass(int32_t, int32_t, int32_t, intptr_t) {
    gui_ctx().gui.quit = 1;
    return 0;
}

void set_up() {
    if (engine_ctx().screen)
        return;
    engine_ctx().screen = bench_screen();
    font_init(bench_font_image());
    set_platform(&mouse);
}

// A visible menu in slot 0 with the colours of a typical script: bevelled
// outlines, plain fills, white text.
void make_menu() {
    gui_ctx().gui.gui_clear();
    menu* m = new menu;
    m->kind = kind_menu;
    m->exists = 1;
    m->visible = 1;
    m->bound_function = one_pass;
    m->colors[menu::line_color] = {1, 1, 1, 1};
    m->colors[menu::line_high_color] = {1, 1, 0, 1};
    m->colors[menu::bk_color] = {0.2f, 0.2f, 0.4f, 1};
    m->colors[menu::bk_high_color] = {0.3f, 0.3f, 0.6f, 1};
    m->colors[menu::text_color] = {1, 1, 1, 1};
    m->colors[menu::text_high_color] = {1, 1, 0, 1};
    gui_ctx().gui.objects[0] = m;
}

// Fills slots 1 .. count with buttons and labels in turn, spread over the screen.
void add_widgets(int count) {
    for (int i = 1; i <= count; ++i) {
        const int x = 20 + (i * 97) % 500;
        const int y = 20 + (i * 53) % 420;
        gui_object* w;
        if (i % 2) {
            button* b = new button;
            b->kind = kind_button;
            b->width = 100;
            b->height = 25;
            snprintf(b->caption, sizeof b->caption, "Button%d", i);
            w = b;
        } else {
            label* l = new label;
            l->kind = kind_label;
            l->color = {1, 0.8f, 0.2f, 1};
            snprintf(l->caption, sizeof l->caption, "Label%d", i);
            w = l;
        }
        w->exists = 1;
        w->menu_index = 0;
        w->x = x;
        w->y = y;
        gui_ctx().gui.objects[i] = w;
    }
}

// Runs the loop one pass per iteration.
void loop_passes(benchmark::State& state) {
    ratio_timer timer(state);
    for (auto _ : state) {
        gui_ctx().gui.run_event_loop();
        benchmark::ClobberMemory();
    }
}

void pass_main_menu_20_widgets(benchmark::State& state) {
    set_up();
    make_menu();
    add_widgets(20);
    loop_passes(state);
    gui_ctx().gui.gui_clear();
}
BENCHMARK(pass_main_menu_20_widgets);

void pass_full_table_500_objects(benchmark::State& state) {
    set_up();
    make_menu();
    add_widgets(gui_slot_count - 1);
    loop_passes(state);
    gui_ctx().gui.gui_clear();
}
BENCHMARK(pass_full_table_500_objects);

}  // namespace

int main(int argc, char** argv) {
    // Static: SDL's exit handler may still read the contexts after main.
    static engine_context engine;
    set_current_context(&engine);
    static gui_context gui;
    set_current_gui_context(&gui);
    return run_benchmarks(argc, argv);
}
