// Playing a recorded game again on a fresh game scene: the core that both
// `--verify` (as fast as the machine goes, without drawing) and `--replay`
// (at the recorded pace, in the window) run. The scene reads each pass's
// record from the file instead of the machine; nothing else is answered.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "replay/vxr_file.h"

// The most game passes a replay may hold. A file at the upload cap (1 MiB,
// up to a million passes where only the clock moves) whose every pass is as
// costly as a pass can be (a spray every pass, hundreds of shots on the
// field) must verify within the score server's time limit for the verifier
// (60 s of wall time) on the 2-core build machine while other builds load
// it: bench/replay_bench.cpp measures such a pass at some 18 us of CPU (48
// us of wall time at a load of 8), so this many take some 6.5 s of CPU and
// 17 s of wall time, with room for passes twice as costly. At 60 passes a
// second it is 100 minutes of play, longer than a game lasts.
enum { replay_most_passes = 360000 };

// A replay in memory, checked whole: its header and all its bytes, its
// records beginning at records_offset.
struct replay_file {
    vxr_header header;
    std::vector<uint8_t> bytes;
    size_t records_offset = 0;
};

// Checks `size` bytes as a whole replay (header, every record, nothing
// after) and fills `out`. 0 with one line in `why` when the file is unsound
// or holds more than replay_most_passes passes.
int parse_replay(const uint8_t* data, size_t size, replay_file& out, std::string& why);

// Reads the file at `path` (refused at once when over the upload cap) and
// parses it. 0 with one line in `why` when it cannot.
int load_replay(const char* path, replay_file& out, std::string& why);

// What the replay of a game came to.
struct replay_outcome {
    int32_t score = 0;
    uint32_t passes = 0;  // frames played
    uint64_t state_hash = 0;
    // Empty while the records could be played; else where and why not.
    std::string desync;
    // Played to the end, and score, pass count and state hash as recorded.
    bool matches = false;
    // A hook stopped it before the end.
    bool stopped = false;
};

// What a watch adds around each frame; null members are skipped.
struct replay_hooks {
    // Before a frame, with the clock of its record. 0 stops the replay (the
    // viewer closed it).
    int (*before_frame)(uint32_t clock, void* context) = nullptr;
    // After a frame, with the record it played. 0 stops the replay.
    int (*after_frame)(const frame_input& played, void* context) = nullptr;
    void* context = nullptr;
};

// Replays `file` on a fresh game scene: seeds its generator with the
// recorded seed, restores the timers the game took over, starts its clock at
// the start record's and plays every pass's record, then fills `out`.
// `shown`: the frames draw and the game-over pause is waited for (a watch);
// otherwise nothing is drawn (a verification).
void replay_game(const replay_file& file, bool shown, const replay_hooks& hooks,
                 replay_outcome& out);
