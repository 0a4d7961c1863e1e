// Verifying recorded games headless, as `vexalon --verify` does, on the
// generated data without a window or sound:
// - verify_long_game: the longest golden game of tests/replay/golden on a
//   fresh scene. Counter "times_real_time": seconds of game time replayed
//   per second of CPU time (itself a ratio, so no reference case is
//   needed). Target: 200 or more.
// - costly_pass: a pass as costly as the rules make one: the figure stands,
//   the left button is held with the pointer on the nearest chaser (else
//   far off), and the clock steps 11 ms a pass, so that every pass sprays
//   ten shots (counter "mean_shots": how many are on the field). Counter
//   "cap_cpu_seconds": the CPU seconds of replay_most_passes such passes,
//   the most a file that is not refused at once can hold: what a file at
//   the upload cap costs the verifier at worst. It must stay well under the
//   score server's 60 s limit for the verifier.
// - paused_pass: a pass of a paused game, in microseconds.
//   SDL_VIDEODRIVER=dummy ./build/bench/replay_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "game/chaser.h"
#include "game/game_scene.h"
#include "replay/record_coding.h"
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

// Seconds of game time a replay covers: from the start record's clock to
// the last record's.
double game_seconds(const replay_file& file) {
    const size_t at = file.records_offset;
    record_decoder records(file.bytes.data() + at, file.bytes.size() - at, at,
                           file.header.passes + 1ull);
    frame_input in;
    uint32_t start = 0;
    uint32_t last = 0;
    for (uint64_t n = 0; records.next(in) == 1; ++n) {
        if (n == 0)
            start = in.clock;
        last = in.clock;
    }
    return static_cast<double>(last - start) / 1000.0;
}

// The screen and the catalogue, once per run; 0 without game data.
int game_data_ready() {
    static int ready = -1;
    if (ready < 0) {
        engine_ctx().screen = bench_screen();
        const char* data = getenv("VEXALON_DATA_DIR");
        ready = chdir(data ? data : VEXALON_BUILD_DATA_DIR) == 0 && load_catalogue("datalist");
        engine_ctx().audio_ok = 0;
    }
    return ready;
}

void verify_long_game(benchmark::State& state) {
    static replay_file file;
    if (!game_data_ready()) {
        state.SkipWithError("no game data");
        return;
    }
    std::string why;
    if (file.bytes.empty() && !load_replay(longest_golden().c_str(), file, why)) {
        state.SkipWithError(("no golden game: " + why).c_str());
        return;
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
    state.counters["passes"] = file.header.passes;
    state.counters["times_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// A fresh game as the verifier plays one: nothing drawn.
std::unique_ptr<game_scene> unseen_game(uint32_t seed) {
    std::unique_ptr<game_scene> game(new game_scene);
    game->drawing = 0;
    game->random.seed(seed);
    game->reset_game(nullptr);
    game->start_clock(100000);
    return game;
}

// The costly pass's record for `game`: 11 ms on, the left button held on
// the nearest chaser farther than the spray's reach, else on a far corner.
frame_input costly_record(const game_scene& game) {
    frame_input in = game.input;
    in.event = frame_event_none;
    in.clock += 11;
    in.mouse_buttons = 1;
    in.pointer_x = game.player.x < 320 ? 600 : 40;
    in.pointer_y = 40;
    float best = 0;
    for (const entity* e = game.first_target(); e; e = e->next_target) {
        const float d = hypotf(e->x - game.player.x, e->y - game.player.y);
        const bool inside = e->x >= 0 && e->x < 640 && e->y >= 0 && e->y < 480;
        if (inside && d > 75 && (best == 0 || d < best)) {
            best = d;
            in.pointer_x = static_cast<int16_t>(e->x);
            in.pointer_y = static_cast<int16_t>(e->y);
        }
    }
    return in;
}

int shots_of(const game_scene& game) {
    int shots = 0;
    for (const entity* e = game.ring ? game.ring->next : nullptr; e;
         e = e == game.ring ? nullptr : e->next)
        shots += e->kind == kind_moving;
    return shots;
}

void costly_pass(benchmark::State& state) {
    if (!game_data_ready()) {
        state.SkipWithError("no game data");
        return;
    }
    std::unique_ptr<game_scene> game = unseen_game(7);
    // The field fills with shots over the first half second.
    for (int i = 0; i < 100; ++i)
        game->play_frame(costly_record(*game));
    double shots = 0;
    int games = 1;
    for (auto _ : state) {
        if (game->finished) {
            state.PauseTiming();
            game->clear();
            game = unseen_game(7 + static_cast<uint32_t>(games++));
            for (int i = 0; i < 100; ++i)
                game->play_frame(costly_record(*game));
            state.ResumeTiming();
        }
        game->play_frame(costly_record(*game));
        shots += shots_of(*game);
    }
    state.counters["mean_shots"] = shots / static_cast<double>(state.iterations());
    state.counters["games"] = games;
    // Seconds a pass times the most passes a file may hold.
    state.counters["cap_cpu_seconds"] =
        benchmark::Counter(1.0 / replay_most_passes, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    game->clear();
}

void paused_pass(benchmark::State& state) {
    if (!game_data_ready()) {
        state.SkipWithError("no game data");
        return;
    }
    std::unique_ptr<game_scene> game = unseen_game(3);
    for (int i = 0; i < 200; ++i)
        game->play_frame(costly_record(*game));
    frame_input in = costly_record(*game);
    in.event = frame_event_pause_key;
    game->play_frame(in);
    in.event = frame_event_none;
    for (auto _ : state) {
        in.clock += 16;
        game->play_frame(in);
    }
    if (!game->paused)
        state.SkipWithError("the game was not paused");
    game->clear();
}

}  // namespace

BENCHMARK(verify_long_game)->Unit(benchmark::kMillisecond);
BENCHMARK(costly_pass)->Unit(benchmark::kMicrosecond);
BENCHMARK(paused_pass)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return run_benchmarks(argc, argv);
}
