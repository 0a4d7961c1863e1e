// Recording the games the program plays: from the click on Play to the end
// of the frame that ends the game, in memory, then written at once as a
// replay file (replays/last.vxr, and replays/best.vxr for a new best score).
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <vector>

#include "replay/replay_encoder.h"
#include "replay/replay_seams.h"

class game_scene;

class game_recorder {
public:
    // Starts a game on `game` and its record: draws a seed from the random
    // generator and seeds it with it (so that the replay can seed the same
    // way), notes the timers the game takes over from the last one, then
    // resets the game (`new_row` as reset_game takes it) and starts its
    // frame clock through the recording seam.
    void start(game_scene& game, int* new_row);

    // One frame, game_scene::play_frame(taken), through the recording seam;
    // returns what play_frame returned. Not recording: plays it plainly.
    int frame(game_scene& game, const SDL_Event& taken);

    // Ends the record after the game's last frame: the file's bytes, with
    // the game's score and state hash, stay in memory for write(). 1 when a
    // record ended; 0 when none was running.
    int finish(const game_scene& game);

    // 1 between start and finish.
    int recording() const { return recording_; }

    // Writes the last finished record to `path` (made atomically; the
    // folder "replays" made when missing). A failure prints one line on
    // standard error and returns 0; the game goes on.
    int write(const char* path) const;

    // The last finished record's bytes (empty before the first).
    const std::vector<uint8_t>& finished_bytes() const { return finished_; }

private:
    replay_encoder encoder_;
    replay_header header_;
    int recording_ = 0;
    std::vector<uint8_t> finished_;
};

// The folder of the replays and the two files in it.
extern const char* const replay_folder;
extern const char* const last_replay_path;
extern const char* const best_replay_path;
