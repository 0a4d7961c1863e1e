// Makes the golden games of tests/replay/golden: six games played by the
// scripted player on the forged data through the program's recorder, with
// the C library's generator and a scripted clock, written as replay files
// with a list of their expected outcomes and the rules version they were
// played under. One, "best", carries a score submission as the score
// shortcut makes it (the build's default check secret). Run it again only
// when a change to the game's rules is meant, after raising the rules
// version (README, "Golden games"):
//   cd build/data && ../tests/replay/replay_golden_maker ../../tests/replay/golden
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "game/crosser.h"
#include "game/game_scene.h"
#include "game/rules_version.h"
#include "game/state_hash.h"
#include "replay/game_recorder.h"
#include "replay/replay_cli.h"
#include "score/score_settings.h"
#include "score/score_shortcut.h"
#include "scripted_player.h"

namespace {

bool has_crosser(const game_scene& g) {
    if (!g.ring)
        return false;
    const entity* e = g.ring->next;
    for (;;) {
        if (dynamic_cast<const crosser*>(e))
            return true;
        if (e == g.ring)
            return false;
        e = e->next;
    }
}

// What a golden game must show; checked after each second of play.
enum golden_kind { short_game, crossers_game, escape_game, bombs_game, pad_game, best_game };

struct golden_game {
    const char* name;
    golden_kind kind;
    unsigned first_seed;  // srand before the game; tried upwards until it shows what it must
    int most_seconds;
};

struct game_result {
    bool shown = false;
    std::string submission;  // --verify's second line, for a game that carries one
    int score = 0;
    int frames = 0;
    uint64_t hash = 0;
};

game_result play_one(const golden_game& golden, unsigned seed, game_recorder& recorder) {
    seeded_platform p;
    p.clock = 20000 + seed;  // the splash screens and the menus before Play
    srand(seed);
    if (golden.kind == pad_game) {
        // The mouse rests in a corner; the pad plays.
        p.mouse_x = 20;
        p.mouse_y = 20;
        p.start_pad();
    }
    std::unique_ptr<game_scene> g(new game_scene);
    recorder.start(*g, nullptr);
    play_style style;
    style.escape_at_end = false;
    style.with_pad = golden.kind == pad_game;
    if (golden.kind == short_game) {
        style.spray = false;
        style.bomb = false;
        style.fetch_bonuses = false;
    }
    game_result result;
    bool bombed = false;
    bool fetched = false;
    int crosser_seconds = 0;
    bool ended = false;
    for (int second = 0; second < golden.most_seconds && !ended; ++second) {
        const int bombs = g->player.bombs;
        const float health = g->player.energy;
        style.first_frame = result.frames;
        const int played = play_scripted(p, recorder, *g, 60, style);
        result.frames += played;
        ended = played < 60 || g->finished;
        bombed = bombed || g->player.bombs < bombs;
        fetched = fetched || g->player.bombs > bombs || (g->player.energy > health && health > 0);
        if (has_crosser(*g))
            ++crosser_seconds;
        if (ended)
            break;
        bool done = false;
        if (golden.kind == crossers_game)
            done = crosser_seconds >= 8;
        else if (golden.kind == escape_game || golden.kind == best_game)
            done = second >= 25 && (golden.kind == escape_game || g->score > 0);
        else if (golden.kind == bombs_game)
            done = bombed && fetched && second >= 20;
        else if (golden.kind == pad_game)
            done = g->score > 0 && fetched && second >= 20;
        if (done) {
            // The last frame takes an Escape.
            style.escape_at_end = true;
            style.first_frame = result.frames;
            result.frames += play_scripted(p, recorder, *g, 1, style);
            ended = true;
            result.shown = true;
        }
    }
    if (golden.kind == short_game)
        result.shown = ended && g->player.energy <= 0;
    recorder.finish(*g);
    if (golden.kind == best_game && result.shown) {
        // What the score shortcut sends for a new best score.
        vxr_submission sent;
        sent.name = "Golden Best";
        sent.score = g->score;
        sent.rand = 271828;
        sent.check =
            score_check(sent.name, sent.score, static_cast<int>(sent.rand), score_secret());
        result.shown = recorder.add_submission(sent) == 1;
        result.submission = submission_line(sent);
    }
    result.score = g->score;
    result.hash = game_state_hash(*g);
    g->clear();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's state for the whole run (exit handlers may still read it).
    static engine_context context;
    set_current_context(&context);
    if (argc != 2) {
        fprintf(stderr, "usage: (in the data folder) replay_golden_maker <golden folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
        return 1;
    // Open so that the sounds load quietly, as in `--verify`; never played.
    open_game_mixer();
    engine_ctx().screen =
        SDL_SetVideoMode(game_screen_width, game_screen_height, game_screen_bits, SDL_SWSURFACE);
    engine_ctx().audio_ok = 0;
    if (!engine_ctx().screen || !load_catalogue("datalist"))
        return 1;

    const golden_game games[] = {
        {"short", short_game, 1, 120},   {"crossers", crossers_game, 1, 300},
        {"escape", escape_game, 40, 60}, {"bombs", bombs_game, 80, 200},
        {"gamepad", pad_game, 1, 200},   {"best", best_game, 60, 60},
    };
    // The build's own secret, as a shortcut written without the setting has.
    unsetenv("VEXALON_SCORE_SECRET");
    FILE* list = fopen((out + "/expected.txt").c_str(), "w");
    if (!list)
        return 1;
    fprintf(list,
            "# file score passes state-hash [submission line] (made by replay_golden_maker)\n");
    fprintf(list, "rules %u\n", static_cast<unsigned>(game_rules_version));
    for (const golden_game& golden : games) {
        game_recorder recorder;
        game_result result;
        unsigned seed = golden.first_seed;
        for (; seed < golden.first_seed + 40; ++seed) {
            result = play_one(golden, seed, recorder);
            if (result.shown)
                break;
        }
        if (!result.shown) {
            fprintf(stderr, "golden game %s: no seed showed it\n", golden.name);
            return 1;
        }
        const std::string path = out + "/" + golden.name + ".vxr";
        FILE* file = fopen(path.c_str(), "wb");
        const std::vector<uint8_t>& bytes = recorder.finished_bytes();
        if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            return 1;
        fclose(file);
        fprintf(list, "%s.vxr %d %d %016llx%s%s\n", golden.name, result.score, result.frames,
                static_cast<unsigned long long>(result.hash), result.submission.empty() ? "" : " ",
                result.submission.c_str());
        printf("%s: seed %u, score %d, %d passes, %zu bytes\n", golden.name, seed, result.score,
               result.frames, bytes.size());
    }
    fclose(list);
    free_catalogue();
    SDL_Quit();
    return 0;
}
