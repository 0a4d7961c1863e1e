// The two seams of a replay. The recording seam stands in front of the real
// one while a game frame runs and notes what the frame read; the replaying
// seam answers a frame's calls from a record instead. Random numbers, the
// seed and the mixer pass through both: the generator is seeded from the
// record, and no game rule depends on a mixer call's result (the chasers'
// bite sound and the spray loop only ask whether a sound still plays).
#pragma once

#include <stdint.h>

#include <string>

#include "engine/platform.h"
#include "replay/replay_encoder.h"
#include "replay/replay_reader.h"

class recording_seam : public platform_seam {
public:
    // Forwards to `real` and notes in `out`; neither is owned.
    recording_seam(platform_seam& real, replay_encoder& out);

    // Installs itself as the seam in force until end(); begin_pass and
    // end_pass of the encoder frame the calls between.
    void begin(const SDL_Event& event);
    void end();

    uint32_t ticks() override;
    void delay(uint32_t ms) override;
    int poll_event(SDL_Event* event) override;
    int wait_event(SDL_Event* event) override;
    int peek_events(SDL_Event* events, int count) override;
    int quit_requested() override;
    uint8_t mouse_state(int* x, int* y) override;
    const uint8_t* key_state() override;
    pad_play_reading pad_play(float figure_x, float figure_y) override;
    int random() override;
    void seed(unsigned seed) override;
    time_t now() override;
    int play_channel(int channel, Mix_Chunk* chunk, int loops) override;
    int halt_channel(int channel) override;
    int channel_playing(int channel) override;
    int volume_chunk(Mix_Chunk* chunk, int volume) override;
    int set_panning(int channel, uint8_t left, uint8_t right) override;

private:
    platform_seam& real_;
    replay_encoder& out_;
};

class replaying_seam : public platform_seam {
public:
    // Answers from `file` (parsed, so sound); random numbers and the mixer
    // go to `real`. With `real_delays` a delay sleeps through `real` (watching);
    // without, it returns at once (verifying).
    replaying_seam(const replay_file& file, platform_seam& real, bool real_delays);

    // Reads the next record and installs the seam; 0 when none is left.
    int begin_pass();
    // Puts `real` back in force; 0 when the game made fewer calls than the
    // record holds (a desync).
    int end_pass();
    // Puts `real` back in force without a check: the replay stops here.
    void leave_pass();

    // The record being replayed: its event is the one the loop took.
    const replay_pass& pass() const { return pass_; }
    // Records begun so far (the start counts as the first).
    uint32_t records_read() const { return records_; }

    // Set once the game asked something the record does not have; the
    // reason says where ("pass 12: the game called mouse_state where ...").
    bool desynced() const { return desynced_; }
    const std::string& reason() const { return reason_; }

    // The last replayed answers: for the cursor and the pacing of a watch.
    int mouse_x() const { return x_; }
    int mouse_y() const { return y_; }
    uint32_t last_ticks() const { return ticks_; }

    uint32_t ticks() override;
    void delay(uint32_t ms) override;
    int poll_event(SDL_Event* event) override;
    int wait_event(SDL_Event* event) override;
    int peek_events(SDL_Event* events, int count) override;
    int quit_requested() override;
    uint8_t mouse_state(int* x, int* y) override;
    const uint8_t* key_state() override;
    pad_play_reading pad_play(float figure_x, float figure_y) override;
    int random() override;
    void seed(unsigned seed) override;
    time_t now() override;
    int play_channel(int channel, Mix_Chunk* chunk, int loops) override;
    int halt_channel(int channel) override;
    int channel_playing(int channel) override;
    int volume_chunk(Mix_Chunk* chunk, int volume) override;
    int set_panning(int channel, uint8_t left, uint8_t right) override;

private:
    // The change of the next call, which must be of `kind`, or null when it
    // returns what the last call of its kind did. A call that the record
    // does not have marks the desync.
    const replay_change* take(int kind);
    void mark_desync(const std::string& what);
    // poll_event and wait_event.
    int replay_event_call(int kind, SDL_Event* event);

    platform_seam& real_;
    bool real_delays_;
    replay_pass_reader reader_;
    bool pad_recorded_;
    replay_pass pass_;
    uint32_t records_ = 0;
    uint32_t call_ = 0;  // calls of the shape made so far
    size_t run_ = 0;
    uint32_t run_left_ = 0;
    uint32_t made_[call_kind_count] = {};       // calls of each kind made so far
    size_t next_change_[call_kind_count] = {};  // where each kind's next change may be
    bool desynced_ = false;
    std::string reason_;

    uint32_t ticks_ = 0;
    uint8_t keys_[SDLK_LAST];
    int x_ = 0;
    int y_ = 0;
    uint8_t buttons_ = 0;
    int quit_ = 0;
    int64_t now_ = 0;
    pad_play_reading pad_;
};
