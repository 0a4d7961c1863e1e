// The program's own screens and loading steps on the forged data, reported as
// ratios to one full-screen blit measured in the same run ("ratio_to_blit"):
//   main_menu_pass       one pass of the main loop on "[main_menu]" of the
//                        real "gui/main.gui" (background, high-score table,
//                        buttons, cursor, flip) with a mouse motion
//   authors_page_pass    the same on "[authors_menu]": the wrapped
//                        "english.txt"
//   load_main_gui        loading "gui/main.gui" into an emptied table
//   load_catalogue       loading the whole catalogue "datalist" (images,
//                        sounds, font) and freeing it again
//   startup_first_pass   a fresh process (bench/startup_probe) through
//                        start-up without the splash screens to the end of
//                        its first pass: CPU time of the process as the
//                        ratio, and "wall_ms" from the spawn
//   peak_memory_session  the peak resident memory ("peak_rss_mb") of the probe
//                        in a short headless session through the screens
// Run in the data folder with the dummy drivers, or with tools/figures.sh:
//   cd build/data && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ../bench/app_bench
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "app/startup.h"
#include "bench_support.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"

extern char** environ;

namespace {

// Every poll brings a mouse motion across the screen in long strides (no
// button), so each pass hit-tests every widget against a fresh position; the
// mouse state is SDL's.
moving_mouse mouse(37, 53, false);

// Headless unless the caller chose drivers; the probes inherit these.
void use_dummy_drivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

long long clock_ns(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A table after a few games: names and scores in every row.
void fill_high_scores() {
    static const char* const names[10] = {"Dorvanek", "Anna",   "Bert",  "Cyril", "Dora",
                                          "Emil",     "Franta", "Greta", "Hugo",  "Ivana"};
    for (int i = 0; i < app_ctx().high_scores.count && i < 10; ++i) {
        snprintf(app_ctx().high_scores.entries[i].name,
                 sizeof app_ctx().high_scores.entries[i].name, "%s", names[i]);
        app_ctx().high_scores.entries[i].score = 25000 - i * 2300;
    }
}

// The program's state after start-up, in this process: the screen, audio with
// the dummy driver, the catalogue, the table, the script with the bound
// functions and the main menu shown.
void set_up_program() {
    static bool done = false;
    if (done)
        return;
    done = true;
    use_dummy_drivers();
    engine_ctx().screen = bench_screen();
    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = dir ? dir : VEXALON_BUILD_DATA_DIR;
    if (chdir(path.c_str()) != 0) {
        fprintf(stderr, "no game data in %s: build the vexalon_data target first\n", path.c_str());
        exit(1);
    }
    engine_ctx().audio_ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open_game_mixer() == 0;
    if (!load_catalogue("datalist")) {
        fprintf(stderr, "no catalogue in %s: build the vexalon_data target first\n", path.c_str());
        exit(1);
    }
    load_scores_and_gui();
    fill_high_scores();
    show_first_screen();
    set_platform(&mouse);
}

BENCHMARK(full_screen_blit_case)->Name("full_screen_blit");

void passes_on(benchmark::State& state, const char* menu_name) {
    set_up_program();
    if (!switch_to_menu(menu_name)) {
        state.SkipWithError("the script has no such menu");
        return;
    }
    ratio_timer timer(state);
    for (auto _ : state) {
        gui_ctx().gui.run_pass();
        benchmark::ClobberMemory();
    }
}

void main_menu_pass(benchmark::State& state) {
    passes_on(state, "[main_menu]");
}
BENCHMARK(main_menu_pass);

void authors_page_pass(benchmark::State& state) {
    passes_on(state, "[authors_menu]");
    // The next case opens the authors text afresh, as a new run would.
    if (app_ctx().authors_file)
        fclose(app_ctx().authors_file);
    app_ctx().authors_file = nullptr;
    switch_to_menu("[main_menu]");
}
BENCHMARK(authors_page_pass);

void load_main_gui(benchmark::State& state) {
    set_up_program();
    {
        ratio_timer timer(state);
        for (auto _ : state) {
            gui_ctx().gui.gui_clear();
            gui_ctx().gui.load_script("gui/main.gui");
            benchmark::ClobberMemory();
        }
    }
    bind_application_functions();
    show_first_screen();
}
BENCHMARK(load_main_gui);

void load_whole_catalogue(benchmark::State& state) {
    set_up_program();
    const double reference_before = reference_blit_ns();
    free_catalogue();
    // Only the loading is timed; each load's images are freed untimed.
    long long loading = 0;
    for (auto _ : state) {
        const long long start = clock_ns(CLOCK_THREAD_CPUTIME_ID);
        load_catalogue("datalist");
        loading += clock_ns(CLOCK_THREAD_CPUTIME_ID) - start;
        state.PauseTiming();
        free_catalogue();
        state.ResumeTiming();
    }
    const double reference = (reference_before + reference_blit_ns()) / 2;
    state.counters["ratio_to_blit"] = loading / static_cast<double>(state.iterations()) / reference;
    load_catalogue("datalist");
    set_cursor_sprite(engine_ctx().images[img_cursor]);
}
BENCHMARK(load_whole_catalogue);

// Runs the probe with `args`, collects what it prints on standard output and
// waits for it; false when it could not be run or failed.
bool run_probe(std::vector<std::string> args, std::string& output) {
    args.insert(args.begin(), VEXALON_PROBE_PATH);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output.clear();
    char chunk[512];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        output.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The number after "key=" in the probe's output, or -1.
double probe_value(const std::string& output, const char* key) {
    const size_t at = output.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : atof(output.c_str() + at + strlen(key) + 1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void startup_first_pass(benchmark::State& state) {
    use_dummy_drivers();
    const double reference_before = reference_blit_ns();
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        std::string output;
        const long long spawn = clock_ns(CLOCK_MONOTONIC);
        if (!run_probe({"first-pass", std::to_string(spawn)}, output)) {
            state.SkipWithError("the start-up probe failed");
            return;
        }
        cpu.push_back(probe_value(output, "first_pass_cpu_ns"));
        wall.push_back(probe_value(output, "first_pass_wall_ns"));
    }
    const double reference = (reference_before + reference_blit_ns()) / 2;
    state.counters["ratio_to_blit"] = median(cpu) / reference;
    state.counters["cpu_ms"] = median(cpu) / 1e6;
    state.counters["wall_ms"] = median(wall) / 1e6;
}
BENCHMARK(startup_first_pass)->Iterations(9);

void peak_memory_session(benchmark::State& state) {
    use_dummy_drivers();
    double peak_kb = 0;
    for (auto _ : state) {
        std::string output;
        if (!run_probe({"session"}, output)) {
            state.SkipWithError("the session probe failed");
            return;
        }
        peak_kb = std::max(peak_kb, probe_value(output, "peak_rss_kb"));
    }
    state.counters["peak_rss_mb"] = peak_kb / 1024.0;
}
BENCHMARK(peak_memory_session)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    make_run_contexts();
    return run_benchmarks(argc, argv);
}
