// Playing a recorded game again on a fresh game scene: the core that both
// `--verify` (as fast as the machine goes, headless) and `--replay` (at the
// recorded pace, in the window) run.
#pragma once

#include <stdint.h>

#include <string>

#include "replay/replay_reader.h"
#include "replay/replay_seams.h"

// What the replay of a game came to.
struct replay_outcome {
    int32_t score = 0;
    uint32_t passes = 0;  // frames played
    uint64_t state_hash = 0;
    // Empty while the game kept in step with the record; else where and how
    // it left it.
    std::string desync;
    // In step to the end, and score, pass count and state hash as recorded.
    bool matches = false;
    // A hook stopped it before the end.
    bool stopped = false;
};

// What a watch adds around each frame; null members are skipped.
struct replay_hooks {
    // Before a frame, with the real seam in force; `first_tick` is the tick
    // reading the frame will start with. 0 stops the replay (the viewer
    // closed it).
    int (*before_frame)(uint32_t first_tick, void* context) = nullptr;
    // After a frame, with the real seam in force again and the seam that
    // answered the frame (the pointer it gave). 0 stops the replay.
    int (*after_frame)(const replaying_seam& seam, void* context) = nullptr;
    void* context = nullptr;
};

// Replays `file` on a fresh game scene against the seam in force (random
// numbers and the mixer go there): seeds the generator with the recorded
// seed, restores the timers the game took over, replays its start and then
// every frame, and fills `out`. With `real_delays` the game-over pause is
// waited for. Stops at the first desync.
void replay_game(const replay_file& file, bool real_delays, const replay_hooks& hooks,
                 replay_outcome& out);
