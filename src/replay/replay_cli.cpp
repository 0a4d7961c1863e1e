#include "replay/replay_cli.h"

#include <SDL.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "engine/platform.h"
#include "game/rules_version.h"
#include "replay/replay_origin.h"
#include "replay/replay_run.h"
#include "score/score_shortcut.h"

int open_checked_replay(const char* path, replay_file& file) {
    std::string why;
    if (load_replay(path, file, why)) {
        if (file.header.rules_version != game_rules_version) {
            why = "played under rules version " + std::to_string(file.header.rules_version) +
                  ", this build plays " + std::to_string(game_rules_version) + " (version " +
                  file.header.build_version + " recorded it, this is " + replay_build_version() +
                  ")";
        } else {
            const uint64_t here = game_data_hash();
            if (file.header.data_hash != here) {
                char hashes[80];
                snprintf(hashes, sizeof hashes, "%016" PRIx64 " here, %016" PRIx64 " recorded",
                         here, file.header.data_hash);
                why = std::string("recorded on other game data (data hash ") + hashes + ")";
            }
        }
    }
    if (why.empty())
        return 1;
    fprintf(stderr, "replay: %s: %s\n", path, why.c_str());
    return 0;
}

std::string submission_line(const vxr_submission& submission) {
    return "submission player=" + percent_encode(submission.name) +
           "&score=" + std::to_string(submission.score) +
           "&rand=" + std::to_string(submission.rand) + "&check=" + submission.check;
}

std::string verify_report(const replay_file& file, const replay_outcome& outcome) {
    char line[96];
    snprintf(line, sizeof line, "score %d, passes %u, state hash %s\n",
             static_cast<int>(outcome.score), static_cast<unsigned>(outcome.passes),
             outcome.matches ? "matches" : "differs");
    std::string report = line;
    if (file.header.has_submission)
        report += submission_line(file.header.submission) + "\n";
    return report;
}

namespace {

// The screen and the catalogue of the game without a window or a sound
// device: the game's frames draw into a screen nobody sees. The mixer opens
// on SDL's dummy driver only so that the sounds load as in the game (without
// it each would be reported missing); with audio_ok at 0 the engine then
// makes no mixer calls at all.
int start_headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
        fprintf(stderr, "Problem: %s\n", SDL_GetError());
        return 0;
    }
    engine_ctx().screen =
        SDL_SetVideoMode(game_screen_width, game_screen_height, game_screen_bits, SDL_SWSURFACE);
    if (!engine_ctx().screen) {
        fprintf(stderr, "Problem: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    // Closed by SDL_Quit, after the sounds are freed.
    open_game_mixer();
    engine_ctx().audio_ok = 0;
    load_catalogue("datalist");
    return 1;
}

}  // namespace

int verify_replay_command(const char* path) {
    replay_file file;
    if (!open_checked_replay(path, file))
        return 2;
    if (!start_headless())
        return 2;
    replay_outcome outcome;
    replay_game(file, false, replay_hooks(), outcome);
    fputs(verify_report(file, outcome).c_str(), stdout);
    fflush(stdout);
    if (!outcome.desync.empty())
        fprintf(stderr, "replay: %s: %s\n", path, outcome.desync.c_str());
    free_catalogue();
    SDL_Quit();
    return outcome.matches ? 0 : 1;
}
