// Playing a recorded game again on a fresh game scene: the core that both
// `--verify` (as fast as the machine goes, without drawing) and `--replay`
// (at the recorded pace, in the window) run. The scene reads each pass's
// record from the file instead of the machine; nothing else is answered.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "replay/vxr_file.h"

class game_scene;
class record_decoder;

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

// A replay played one record at a time: the way the viewer goes through a
// game, which it may hold, hurry or start again at any record. It reads two
// records ahead, so that a caller playing several records for one picture
// knows which of them is the last before it plays it.
class replay_session {
public:
    replay_session();
    ~replay_session();
    replay_session(const replay_session&) = delete;
    replay_session& operator=(const replay_session&) = delete;

    // Starts the game of `file` (which must outlive the session) again from
    // its start on a fresh game scene, drawing when `shown`: the recorded
    // seed and timers, the clock at the start record's. A game whose three
    // taken-over timers are all 0 was the first of its run (the game before
    // it set the bonus timer in its first frame), so its controls are shown
    // over the field as the player saw them.
    void start(const replay_file& file, bool shown);

    // 1 with the clock of a record still to play (`ahead` 0: the next one,
    // 1: the one after it); 0 when there is none (the end of the file or a
    // record that cannot be read).
    int clock_ahead(int ahead, uint32_t& clock) const;

    // Plays the next record: 1 when it played, 0 when there was nothing more
    // to play (the clean end, or desync() says why not).
    int play_next();

    // 1 once play_next has nothing more to play.
    int done() const { return done_ ? 1 : 0; }
    // Frames played since the start, and the records of the game's passes.
    uint32_t passes() const { return passes_; }
    uint32_t total_passes() const;
    // Empty while the records could be played; else where and why not.
    const std::string& desync() const { return desync_; }
    // The record the last frame played.
    const frame_input& last_played() const { return last_played_; }
    // The scene of the game in progress (null before start).
    game_scene* game() { return game_.get(); }

    // What the game came to so far; `stopped` when it was left before the end.
    void fill_outcome(bool stopped, replay_outcome& out) const;

private:
    // Reads the next record of the file into the last free look-ahead slot.
    void read_ahead();

    const replay_file* file_ = nullptr;
    std::unique_ptr<game_scene> game_;
    std::unique_ptr<record_decoder> records_;
    // The next two records and what reading each gave (1 a record, 0 the
    // end, -1 refused); slot 0 is played next.
    frame_input ahead_[2];
    int ahead_got_[2] = {0, 0};
    frame_input last_played_;
    uint32_t passes_ = 0;
    bool ended_ = false;  // the game's own end came (Escape, health gone)
    bool done_ = true;
    std::string desync_;
};

// Replays `file` on a fresh game scene: seeds its generator with the
// recorded seed, restores the timers the game took over, starts its clock at
// the start record's and plays every pass's record, then fills `out`.
// `shown`: the frames draw and the game-over pause is waited for (a watch);
// otherwise nothing is drawn (a verification).
void replay_game(const replay_file& file, bool shown, const replay_hooks& hooks,
                 replay_outcome& out);
