#include "replay/replay_cli.h"

#include <SDL.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "engine/platform.h"
#include "engine/ticks.h"
#include "game/rules_version.h"
#include "gfx/picture_window.h"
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
    screen =
        SDL_SetVideoMode(game_screen_width, game_screen_height, game_screen_bits, SDL_SWSURFACE);
    if (!screen) {
        fprintf(stderr, "Problem: %s\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    // Closed by SDL_Quit, after the sounds are freed.
    open_game_mixer();
    audio_ok = 0;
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
    printf("score %d, passes %u, state hash %s\n", static_cast<int>(outcome.score),
           static_cast<unsigned>(outcome.passes), outcome.matches ? "matches" : "differs");
    if (file.header.has_submission)
        printf("%s\n", submission_line(file.header.submission).c_str());
    fflush(stdout);
    if (!outcome.desync.empty())
        fprintf(stderr, "replay: %s: %s\n", path, outcome.desync.c_str());
    free_catalogue();
    SDL_Quit();
    return outcome.matches ? 0 : 1;
}

namespace {

// The pace of a watch: the real time when the first frame began and the
// clock that frame had in the record.
struct watch_clock {
    bool started = false;
    uint32_t real_origin = 0;
    uint32_t record_origin = 0;
};

// How long a watch naps while it waits for a frame's time: short enough
// that Escape ends it at once to the eye.
const uint32_t watch_nap = 5;

// Takes the viewer's events; 0 when Escape or a close request (or a
// termination signal) asks to end.
int viewer_wants_on() {
    SDL_Event event;
    while (platform().poll_event(&event)) {
        if (event.type == SDL_QUIT)
            return 0;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            return 0;
    }
    return 1;
}

// Waits until as much real time has passed since the first frame as had
// passed in the record.
int pace_frame(uint32_t frame_clock, void* context) {
    watch_clock& clock = *static_cast<watch_clock*>(context);
    if (!clock.started) {
        clock.started = true;
        clock.real_origin = platform().ticks();
        clock.record_origin = frame_clock;
    }
    const uint32_t due = clock.real_origin + (frame_clock - clock.record_origin);
    for (;;) {
        if (!viewer_wants_on())
            return 0;
        const int32_t left = tick_diff(due, platform().ticks());
        if (left <= 0)
            return 1;
        platform().delay(static_cast<uint32_t>(left) < watch_nap ? static_cast<uint32_t>(left)
                                                                 : watch_nap);
    }
}

// The frame as it was drawn, with the cursor where the pointer was.
int show_frame(const frame_input& played, void*) {
    if (!screen)
        return 1;
    if (cursor_sprite) {
        SDL_Rect at;
        at.x = static_cast<Sint16>(played.pointer_x - cursor_sprite->w / 2);
        at.y = static_cast<Sint16>(played.pointer_y - cursor_sprite->h / 2);
        SDL_BlitSurface(cursor_sprite, nullptr, screen, &at);
    }
    // Through the window's own copy: enlarged, fullscreen or plain.
    show_picture(screen);
    return 1;
}

}  // namespace

int watch_replay(const replay_file& file) {
    watch_clock clock;
    replay_hooks hooks;
    hooks.before_frame = pace_frame;
    hooks.after_frame = show_frame;
    hooks.context = &clock;
    replay_outcome outcome;
    replay_game(file, true, hooks, outcome);
    if (!outcome.desync.empty()) {
        fprintf(stderr, "replay: %s\n", outcome.desync.c_str());
        return 1;
    }
    return 0;
}
