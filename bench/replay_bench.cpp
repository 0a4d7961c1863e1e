// Verifying a recorded game headless, as `vexalon --verify` does: the
// longest golden game of tests/replay/golden replayed on a fresh game scene
// on the generated data, without a window or sound. Reported as the counter
// "times_real_time": seconds of game time replayed per second of CPU time
// (itself a ratio, so no reference case is needed). Target: 200 or more.
//   SDL_VIDEODRIVER=dummy ./build/bench/replay_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bench_support.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "replay/replay_reader.h"
#include "replay/replay_run.h"

namespace {

// The largest replay file of the golden folder.
std::string longest_golden() {
    const std::string folder = VEXALON_GOLDEN_DIR;
    std::string best;
    off_t best_size = -1;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".vxr") != 0)
                continue;
            struct stat info;
            if (stat((folder + "/" + name).c_str(), &info) == 0 && info.st_size > best_size) {
                best_size = info.st_size;
                best = folder + "/" + name;
            }
        }
        closedir(dir);
    }
    return best;
}

// Seconds of game time a replay covers: from the start's tick reading to the
// last frame's last one.
double game_seconds(const replay_file& file) {
    replay_pass_reader reader(file);
    replay_pass pass;
    uint64_t ticks = 0;
    uint64_t start = 0;
    for (uint32_t record = 0; !reader.at_end() && reader.next(pass); ++record) {
        for (const replay_change& change : pass.changes) {
            if (change.kind == call_ticks)
                ticks += change.ticks_step;
        }
        if (record == 0)
            start = ticks;
    }
    return static_cast<double>(ticks - start) / 1000.0;
}

void verify_long_game(benchmark::State& state) {
    screen = bench_screen();
    static replay_file file;
    static bool loaded = false;
    if (!loaded) {
        const char* data = getenv("VEXALON_DATA_DIR");
        if (chdir(data ? data : VEXALON_BUILD_DATA_DIR) != 0 || !load_catalogue("datalist")) {
            state.SkipWithError("no game data");
            return;
        }
        std::string why;
        const std::string path = longest_golden();
        if (!load_replay(path.c_str(), file, why)) {
            state.SkipWithError(("no golden game: " + why).c_str());
            return;
        }
        audio_ok = 0;
        loaded = true;
    }
    const double seconds = game_seconds(file);
    replay_outcome outcome;
    for (auto _ : state) {
        replay_game(file, false, replay_hooks(), outcome);
        benchmark::DoNotOptimize(outcome.state_hash);
    }
    if (!outcome.matches)
        state.SkipWithError("the golden game no longer matches");
    state.counters["game_seconds"] = seconds;
    state.counters["times_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(verify_long_game)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
