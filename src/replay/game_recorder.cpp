#include "replay/game_recorder.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/file_replace.h"
#include "engine/frame_input.h"
#include "engine/platform.h"
#include "game/game_scene.h"
#include "game/rules_version.h"
#include "game/state_hash.h"
#include "replay/replay_origin.h"

const char* const replay_folder = "replays";
const char* const last_replay_path = "replays/last.vxr";
const char* const best_replay_path = "replays/best.vxr";

void game_recorder::start(game_scene& game, int* new_row) {
    // The seam generator's own next number: which game comes stays as random
    // as it was, and the record needs only this one number to repeat it.
    const uint32_t seed = static_cast<uint32_t>(platform().random());
    game.random.seed(seed);
    encoder_ = record_encoder();
    header_ = vxr_header();
    finished_.clear();
    header_.seed = seed;
    header_.crosser_due = game.next_crosser_time;
    header_.bonus_due = game.next_bonus_time;
    header_.fire_due = game.player.next_fire_time;

    game.reset_game(new_row);
    game.start_frame_clock();
    // The start record: the clock the first frame's time is measured from.
    encoder_.put(game.input);
    recording_ = 1;
}

int game_recorder::frame(game_scene& game, const SDL_Event& taken) {
    if (!recording_)
        return game.play_frame(taken);
    frame_input in;
    game.reader.read(taken, game.player.x, game.player.y, game.paused == 0, in);
    // A record the encoder refuses ends the file, not the game: finish
    // reports it.
    encoder_.put(in);
    return game.play_frame(in);
}

int game_recorder::make_bytes() {
    std::string why;
    if (vxr_file_bytes(header_, encoder_, finished_, why))
        return 1;
    finished_.clear();
    fprintf(stderr, "replay: no replay of this game: %s\n", why.c_str());
    return 0;
}

int game_recorder::finish(const game_scene& game) {
    if (!recording_)
        return 0;
    recording_ = 0;
    header_.rules_version = game_rules_version;
    header_.score = game.score;
    header_.state_hash = game_state_hash(game);
    header_.build_version = replay_build_version();
    // Read now, after the game: the files are read once, never during play.
    header_.data_hash = game_data_hash();
    return make_bytes();
}

int game_recorder::add_submission(const vxr_submission& submission) {
    if (finished_.empty())
        return 0;
    header_.has_submission = true;
    header_.submission = submission;
    if (make_bytes())
        return 1;
    // Without it, the game's replay is still worth keeping.
    header_.has_submission = false;
    make_bytes();
    return 0;
}

int game_recorder::write(const char* path) const {
    if (finished_.empty())
        return 0;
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
