/*
 * Two platform seams that stand between the game and the real platform for one pass.
 * recording_seam forwards each call to the real seam and notes the results a replay needs with the
 * encoder; replaying_seam answers the same calls from the records a replay_pass_reader decodes,
 * following the pass's runs of call kinds and its changes, and marks a desync at the first call
 * that differs. Both install themselves with set_platform for a pass and put the real seam back at
 * its end, so each begin must be paired with an end. Random numbers, seeding and sound always go
 * to the real seam.
 */
#include "replay/replay_seams.h"

#include <string.h>

recording_seam::recording_seam(platform_seam& real, replay_encoder& out) : real_(real), out_(out) {}

// The pass is opened with the encoder before any call can reach this seam.
void recording_seam::begin(const SDL_Event& event) {
    out_.begin_pass(event);
    set_platform(this);
}

// The real seam is back before the pass is closed, so nothing more is noted into it.
void recording_seam::end() {
    set_platform(&real_);
    out_.end_pass();
}

uint32_t recording_seam::ticks() {
    const uint32_t reading = real_.ticks();
    out_.note_ticks(reading);
    return reading;
}
void recording_seam::delay(uint32_t ms) {
    real_.delay(ms);
}
// A caller may pass no event; `taken` stands in so the call is still noted with what was taken,
// zeroed so fields the platform leaves unset note as zeros.
int recording_seam::poll_event(SDL_Event* event) {
    SDL_Event taken;
    memset(&taken, 0, sizeof taken);
    const int result = real_.poll_event(event ? event : &taken);
    out_.note_event_call(call_poll, result, event ? *event : taken);
    return result;
}
int recording_seam::wait_event(SDL_Event* event) {
    SDL_Event taken;
    memset(&taken, 0, sizeof taken);
    const int result = real_.wait_event(event ? event : &taken);
    out_.note_event_call(call_wait, result, event ? *event : taken);
    return result;
}
int recording_seam::peek_events(SDL_Event* events, int count) {
    const int seen = real_.peek_events(events, count);
    out_.note_peek(events, seen);
    return seen;
}
int recording_seam::quit_requested() {
    const int value = real_.quit_requested();
    out_.note_quit(value);
    return value;
}
// Read into locals so the position is noted even when the caller asks for neither coordinate.
uint8_t recording_seam::mouse_state(int* x, int* y) {
    int mx = 0;
    int my = 0;
    const uint8_t buttons = real_.mouse_state(&mx, &my);
    out_.note_mouse(mx, my, buttons);
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return buttons;
}
pad_play_reading recording_seam::pad_play(float figure_x, float figure_y) {
    const pad_play_reading reading = real_.pad_play(figure_x, figure_y);
    out_.note_pad(reading);
    return reading;
}
const uint8_t* recording_seam::key_state() {
    const uint8_t* keys = real_.key_state();
    out_.note_keys(keys);
    return keys;
}
int recording_seam::random() {
    return real_.random();
}
void recording_seam::seed(unsigned seed) {
    real_.seed(seed);
}
time_t recording_seam::now() {
    const time_t value = real_.now();
    out_.note_now(value);
    return value;
}
int recording_seam::play_channel(int channel, Mix_Chunk* chunk, int loops) {
    return real_.play_channel(channel, chunk, loops);
}
int recording_seam::halt_channel(int channel) {
    return real_.halt_channel(channel);
}
int recording_seam::channel_playing(int channel) {
    return real_.channel_playing(channel);
}
int recording_seam::volume_chunk(Mix_Chunk* chunk, int volume) {
    return real_.volume_chunk(chunk, volume);
}
int recording_seam::set_panning(int channel, uint8_t left, uint8_t right) {
    return real_.set_panning(channel, left, right);
}

// Only format 2 and later record pad readings. The key table starts all zeros and keeps its state
// from pass to pass.
replaying_seam::replaying_seam(const replay_file& file, platform_seam& real, bool real_delays)
    : real_(real),
      real_delays_(real_delays),
      reader_(file),
      pad_recorded_(file.header.format_version >= 2) {
    memset(keys_, 0, sizeof keys_);
}

// Returns 0, leaving the real seam in place, at the stream's end or when a record cannot be read.
// Otherwise resets the per-pass cursors: call_ counts non-tick calls, run_ and run_left_ place
// them among the runs, made_ counts calls per kind and next_change_ indexes the next change of
// each kind.
int replaying_seam::begin_pass() {
    if (reader_.at_end() || !reader_.next(pass_))
        return 0;
    ++records_;
    call_ = 0;
    run_ = 0;
    run_left_ = pass_.runs.empty() ? 0 : pass_.runs[0].length;
    for (int k = 0; k < call_kind_count; ++k) {
        made_[k] = 0;
        next_change_[k] = 0;
    }
    set_platform(this);
    return 1;
}

// Puts the real seam back without checking the pass, for leaving it partway.
void replaying_seam::leave_pass() {
    set_platform(&real_);
}

// Only too few calls are checked here; take already caught too many and any wrong kind.
int replaying_seam::end_pass() {
    set_platform(&real_);
    if (!desynced_ && call_ < pass_.call_count) {
        mark_desync("the game made " + std::to_string(call_) + " of the " +
                    std::to_string(pass_.call_count) + " calls of the record");
    }
    if (!desynced_ && made_[call_ticks] < pass_.tick_count) {
        mark_desync("the game read the time " + std::to_string(made_[call_ticks]) +
                    " times, the record " + std::to_string(pass_.tick_count) + " times");
    }
    return desynced_ ? 0 : 1;
}

// The first reason is kept. records_ counts the start record too: 1 names the game's start, 4
// names pass 3.
void replaying_seam::mark_desync(const std::string& what) {
    if (desynced_)
        return;
    desynced_ = true;
    // The start is record 0; frames count from 1, as the pass count does.
    reason_ =
        (records_ <= 1 ? std::string("the game's start") : "pass " + std::to_string(records_ - 1)) +
        ": " + what;
}

// Tick readings stand outside the runs and are bounded only by tick_count; every other call must
// have the kind of the current run. Then the next change of this kind is returned if its ordinal
// is this call's; otherwise null means the value did not change. With mouse changes at ordinals 0
// and 3, calls 0 and 3 get them and calls 1 and 2 get null.
const replay_change* replaying_seam::take(int kind) {
    if (desynced_)
        return nullptr;
    if (kind == call_ticks) {
        if (made_[call_ticks] >= pass_.tick_count) {
            mark_desync("the game read the time more often than the " +
                        std::to_string(pass_.tick_count) + " readings of the record");
            return nullptr;
        }
    } else {
        if (call_ >= pass_.call_count) {
            mark_desync(std::string("the game called ") + call_kind_name(kind) + " after the " +
                        std::to_string(pass_.call_count) + " calls of the record");
            return nullptr;
        }
        // Runs are never empty and their lengths sum to call_count, so with call_ below it a run
        // with calls left always lies ahead.
        while (run_left_ == 0) {
            ++run_;
            run_left_ = pass_.runs[run_].length;
        }
        if (pass_.runs[run_].kind != kind) {
            mark_desync(std::string("the game called ") + call_kind_name(kind) +
                        " where the record has " + call_kind_name(pass_.runs[run_].kind));
            return nullptr;
        }
        --run_left_;
        ++call_;
    }
    const uint32_t ordinal = made_[kind]++;
    size_t& at = next_change_[kind];
    // A kind's changes come in rising ordinal order, so each kind's index only moves forward.
    while (at < pass_.changes.size() && pass_.changes[at].kind != kind)
        ++at;
    if (at < pass_.changes.size() && pass_.changes[at].ordinal == ordinal)
        return &pass_.changes[at++];
    return nullptr;
}

// The step is added to the held reading, wrapping at 32 bits; a call with no change reads the same
// time again.
uint32_t replaying_seam::ticks() {
    if (const replay_change* c = take(call_ticks))
        ticks_ += c->ticks_step;
    return ticks_;
}

void replaying_seam::delay(uint32_t ms) {
    if (real_delays_)
        real_.delay(ms);
}

// A call with no change, or after a desync, returns 0 and leaves *event untouched.
int replaying_seam::replay_event_call(int kind, SDL_Event* event) {
    const replay_change* c = take(kind);
    if (!c)
        return 0;
    if (event)
        *event = pass_.events[c->first];
    return static_cast<int>(c->number);
}

int replaying_seam::poll_event(SDL_Event* event) {
    return replay_event_call(call_poll, event);
}

int replaying_seam::wait_event(SDL_Event* event) {
    return replay_event_call(call_wait, event);
}

int replaying_seam::peek_events(SDL_Event* events, int count) {
    const replay_change* c = take(call_peek);
    if (!c)
        return 0;
    // A caller that looks at fewer events than were seen gets the front ones.
    const int seen = static_cast<int>(c->count) < count ? static_cast<int>(c->count) : count;
    for (int i = 0; i < seen; ++i)
        events[i] = pass_.events[c->first + i];
    // A negative count from the caller copies nothing and gives 0.
    return seen < 0 ? 0 : seen;
}

int replaying_seam::quit_requested() {
    // The last recorded answer holds until a change replaces it.
    if (const replay_change* c = take(call_quit))
        quit_ = static_cast<int>(c->number);
    return quit_;
}

uint8_t replaying_seam::mouse_state(int* x, int* y) {
    // The held position moves by the recorded steps; the buttons are replaced whole.
    if (const replay_change* c = take(call_mouse)) {
        // Modulo 2^32, as the steps were taken.
        if (c->mouse_fields & mouse_x_field)
            x_ = static_cast<int>(static_cast<uint32_t>(x_) + static_cast<uint32_t>(c->dx));
        if (c->mouse_fields & mouse_y_field)
            y_ = static_cast<int>(static_cast<uint32_t>(y_) + static_cast<uint32_t>(c->dy));
        if (c->mouse_fields & mouse_buttons_field)
            buttons_ = c->buttons;
    }
    if (x)
        *x = x_;
    if (y)
        *y = y_;
    return buttons_;
}

pad_play_reading replaying_seam::pad_play(float, float) {
    // A format 1 record has no pad reading: its game had the pad at rest.
    if (!pad_recorded_)
        return pad_play_reading();
    // Fields without a change keep their last reading.
    if (const replay_change* c = take(call_pad)) {
        if (c->mouse_fields & mouse_x_field)
            pad_.walk_x = c->walk_x;
        if (c->mouse_fields & mouse_y_field)
            pad_.walk_y = c->walk_y;
        if (c->mouse_fields & mouse_buttons_field)
            pad_.buttons = c->buttons;
    }
    return pad_;
}

const uint8_t* replaying_seam::key_state() {
    // Each listed key takes its new value; the others keep theirs from earlier passes.
    if (const replay_change* c = take(call_keys)) {
        for (uint32_t i = 0; i < c->count; ++i) {
            const replay_key_change& k = pass_.keys[c->first + i];
            keys_[k.key] = k.value;
        }
    }
    return keys_;
}

int replaying_seam::random() {
    return real_.random();
}
void replaying_seam::seed(unsigned seed) {
    real_.seed(seed);
}
time_t replaying_seam::now() {
    // The step is added modulo 2^64 and the held value returned as time_t.
    if (const replay_change* c = take(call_now))
        now_ = static_cast<int64_t>(static_cast<uint64_t>(now_) + static_cast<uint64_t>(c->number));
    return static_cast<time_t>(now_);
}
int replaying_seam::play_channel(int channel, Mix_Chunk* chunk, int loops) {
    return real_.play_channel(channel, chunk, loops);
}
int replaying_seam::halt_channel(int channel) {
    return real_.halt_channel(channel);
}
int replaying_seam::channel_playing(int channel) {
    return real_.channel_playing(channel);
}
int replaying_seam::volume_chunk(Mix_Chunk* chunk, int volume) {
    return real_.volume_chunk(chunk, volume);
}
int replaying_seam::set_panning(int channel, uint8_t left, uint8_t right) {
    return real_.set_panning(channel, left, right);
}
