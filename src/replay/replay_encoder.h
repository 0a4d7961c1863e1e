// Writes the pass stream of a replay while the game runs: the recording
// seam notes every call of a game frame here, and the finished stream goes
// into a file after the header (file_bytes).
#pragma once

#include <SDL.h>
#include <stdint.h>
#include <time.h>

#include <vector>

#include "engine/platform.h"
#include "replay/replay_format.h"

class replay_encoder {
public:
    replay_encoder();

    // Starts the record of a pass; `event` is the one the loop took (type
    // SDL_NOEVENT for none). The game's start is a record without an event.
    void begin_pass(const SDL_Event& event);

    // One seam call each, with what it returned.
    void note_ticks(uint32_t reading);
    void note_keys(const uint8_t* keys);  // SDLK_LAST entries
    void note_mouse(int x, int y, uint8_t buttons);
    void note_quit(int value);
    void note_now(time_t value);
    void note_pad(const pad_play_reading& reading);
    // poll_event or wait_event (`kind`): the result and, when it is not 0,
    // the event it gave.
    void note_event_call(int kind, int result, const SDL_Event& event);
    // peek_events: the `count` events it saw.
    void note_peek(const SDL_Event* events, int count);

    // Ends the pass's record and appends it to the stream.
    void end_pass();

    // Records in the stream so far (the start and one per frame).
    uint32_t records() const { return records_; }
    // The stream's bytes.
    const std::vector<uint8_t>& stream() const { return stream_; }

    // The whole file: `header` (its pass count set to records - 1), then the
    // stream.
    std::vector<uint8_t> file_bytes(const replay_header& header) const;

private:
    // Counts a call of `kind` (and puts it in the shape unless it reads the
    // time); returns its ordinal among the pass's calls of its kind.
    uint32_t add_call(uint8_t kind);
    // Starts the change entry of the call of `kind` with `ordinal`.
    void begin_change(uint8_t kind, uint32_t ordinal);

    std::vector<uint8_t> stream_;
    uint32_t records_ = 0;

    // The results that the next call of each kind is compared with.
    uint32_t last_ticks_ = 0;
    uint8_t last_keys_[SDLK_LAST];
    int last_x_ = 0;
    int last_y_ = 0;
    uint8_t last_buttons_ = 0;
    int last_quit_ = 0;
    int64_t last_now_ = 0;
    pad_play_reading last_pad_;

    // The pass being recorded.
    SDL_Event event_;
    std::vector<replay_run> shape_;
    std::vector<replay_run> previous_shape_;
    uint32_t previous_tick_count_ = 0;
    uint32_t kind_calls_[call_kind_count] = {};
    int64_t kind_changed_[call_kind_count] = {};
    std::vector<uint8_t> changes_;
    uint32_t change_count_ = 0;
};
