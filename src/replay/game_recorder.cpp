#include "replay/game_recorder.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/file_replace.h"
#include "engine/platform.h"
#include "game/game_scene.h"
#include "game/state_hash.h"
#include "replay/replay_origin.h"

const char* const replay_folder = "replays";
const char* const last_replay_path = "replays/last.vxr";
const char* const best_replay_path = "replays/best.vxr";

void game_recorder::start(game_scene& game, int* new_row) {
    // The generator's own next number: which game comes stays as random as
    // it was, and the record needs only this one number to repeat it.
    const unsigned seed = static_cast<unsigned>(platform().random());
    platform().seed(seed);
    encoder_ = replay_encoder();
    header_ = replay_header();
    header_.seed = seed;
    header_.crosser_due = game.next_crosser_time;
    header_.bonus_due = game.next_bonus_time;
    header_.fire_due = game.player.next_fire_time;

    recording_seam seam(platform(), encoder_);
    SDL_Event none;
    memset(&none, 0, sizeof none);
    seam.begin(none);
    game.reset_game(new_row);
    game.start_frame_clock();
    seam.end();
    recording_ = 1;
}

int game_recorder::frame(game_scene& game, const SDL_Event& taken) {
    if (!recording_)
        return game.play_frame(taken);
    recording_seam seam(platform(), encoder_);
    seam.begin(taken);
    const int ended = game.play_frame(taken);
    seam.end();
    return ended;
}

int game_recorder::finish(const game_scene& game) {
    if (!recording_)
        return 0;
    recording_ = 0;
    header_.score = game.score;
    header_.state_hash = game_state_hash(game);
    header_.build_version = replay_build_version();
    // Read now, after the game: the files are read once, never during play.
    header_.data_hash = game_data_hash();
    finished_ = encoder_.file_bytes(header_);
    // The encoder's stream is in the file now; its memory goes.
    encoder_ = replay_encoder();
    return 1;
}

int game_recorder::write(const char* path) const {
    // The folder must be there (made now if missing) and take new files; the
    // trailing "/." refuses a file or a dangling link that holds the name.
    const std::string inside = std::string(replay_folder) + "/.";
    if ((mkdir(replay_folder, 0777) != 0 && errno != EEXIST) || access(inside.c_str(), W_OK) != 0) {
        fprintf(stderr, "Error-%s cannot be written\n", path);
        return 0;
    }
    // replace_file prints its own line when it fails.
    return replace_file(path, finished_.data(), finished_.size());
}
