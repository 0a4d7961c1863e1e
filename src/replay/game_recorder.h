// Recording the games the program plays: from the click on Play to the end
// of the frame that ends the game, in memory, then written at once as a
// replay file (replays/last.vxr, and replays/best.vxr for a new best score):
// the header and the record each pass of the game read.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "replay/record_coding.h"
#include "replay/vxr_file.h"

class game_scene;

class game_recorder {
public:
    // Starts a game on `game` and its record: draws a seed from the seam's
    // generator and seeds the game's own with it (the replay seeds the same
    // way), notes the timers the game takes over from the last one, resets
    // the game (`new_row` as reset_game takes it), starts its clock and
    // records the start.
    void start(game_scene& game, int* new_row);

    // One pass: reads the record from the seam (the game's reader), keeps
    // it and plays it; returns what play_frame returned. Not recording:
    // plays the pass plainly.
    int frame(game_scene& game, const SDL_Event& taken);

    // Ends the record after the game's last frame: the file's bytes, with
    // the game's score and state hash, stay in memory for write(). 1 when a
    // record ended with its bytes; 0 when none was running or the record
    // could not become a file (a line on standard error says why).
    int finish(const game_scene& game);

    // Adds what the score shortcut sent for this game to the finished
    // record's header (best.vxr carries it). 1 when the bytes were made
    // again with it; 0 (a line on standard error) when there is no finished
    // record or the submission cannot be in one.
    int add_submission(const vxr_submission& submission);

    // 1 between start and finish.
    int recording() const { return recording_; }

    // Writes the last finished record to `path` (made atomically; the
    // folder "replays" made when missing). A failure prints one line on
    // standard error and returns 0; the game goes on.
    int write(const char* path) const;

    // The last finished record's bytes (empty before the first).
    const std::vector<uint8_t>& finished_bytes() const { return finished_; }

private:
    int make_bytes();

    record_encoder encoder_;
    vxr_header header_;
    int recording_ = 0;
    std::vector<uint8_t> finished_;
};

// The folder of the replays and the two files in it.
extern const char* const replay_folder;
extern const char* const last_replay_path;
extern const char* const best_replay_path;
