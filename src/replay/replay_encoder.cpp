/*
 * Turns the seam calls of each game frame into the compact pass stream of a replay. A pass is
 * begin_pass, then one note_* per seam call in the order the game made them, then end_pass, which
 * appends one record: a flag byte, the event taken, the tick-reading count and call shape when
 * they differ from the previous pass, then the change entries. A call is written only when its
 * result differs from the previous call of its kind, so the last_* results carry across passes and
 * a reader must keep the same running values to decode. file_bytes puts the header in front once
 * recording ends.
 */
#include "replay/replay_encoder.h"

#include <string.h>

replay_encoder::replay_encoder() {
    // The first key_state call is compared with an all-zero key array.
    memset(last_keys_, 0, sizeof last_keys_);
    memset(&event_, 0, sizeof event_);
}

void replay_encoder::begin_pass(const SDL_Event& event) {
    event_ = event;
    // Only per-pass data is reset here; the last_* results, the previous shape and the previous
    // tick count carry over from the pass before.
    shape_.clear();
    for (int k = 0; k < call_kind_count; ++k) {
        kind_calls_[k] = 0;
        // -1 makes the first change of a kind in a pass have a gap equal to its ordinal, so a
        // first change at ordinal 0 writes gap 0.
        kind_changed_[k] = -1;
    }
    changes_.clear();
    change_count_ = 0;
}

uint32_t replay_encoder::add_call(uint8_t kind) {
    // Tick readings stay out of the shape and only their number is kept; consecutive calls of one
    // kind merge, so poll, poll, keys gives the runs {poll 2, keys 1}.
    if (kind != call_ticks) {
        if (!shape_.empty() && shape_.back().kind == kind)
            ++shape_.back().length;
        else
            shape_.push_back(replay_run{kind, 1});
    }
    return kind_calls_[kind]++;
}

void replay_encoder::begin_change(uint8_t kind, uint32_t ordinal) {
    const call_byte_coding coding = call_byte_coding_for(replay_format_version);
    // The gap counts the unchanged calls of this kind since its last change in this pass. In
    // format 2 (shift 4, inline 15) a mouse change (kind 2) after 3 unchanged calls is 2 | 3<<4 =
    // 0x32; a gap of 20 writes 0xF2 and then the varint 20.
    const uint64_t gap = static_cast<uint64_t>(ordinal - (kind_changed_[kind] + 1));
    if (gap < coding.count_inline) {
        changes_.push_back(static_cast<uint8_t>(kind | gap << coding.count_shift));
    } else {
        changes_.push_back(static_cast<uint8_t>(kind | coding.count_inline << coding.count_shift));
        put_varint(changes_, gap);
    }
    kind_changed_[kind] = ordinal;
    ++change_count_;
}

void replay_encoder::note_ticks(uint32_t reading) {
    const uint32_t ordinal = add_call(call_ticks);
    if (reading == last_ticks_)
        return;
    // A reading equal to the last writes nothing; otherwise the step is written, so going from
    // 4294967290 to 5 writes 11.
    begin_change(call_ticks, ordinal);
    // Unsigned: the step is right across the wrap of the count.
    put_varint(changes_, static_cast<uint32_t>(reading - last_ticks_));
    last_ticks_ = reading;
}

void replay_encoder::note_keys(const uint8_t* keys) {
    const uint32_t ordinal = add_call(call_keys);
    // Two sweeps, because the count of changed keys is written before them: the first counts, the
    // second writes each changed key's index and new value and moves the baseline.
    int changed = 0;
    for (int k = 0; k < SDLK_LAST; ++k)
        changed += keys[k] != last_keys_[k];
    if (changed == 0)
        return;
    begin_change(call_keys, ordinal);
    put_varint(changes_, static_cast<uint64_t>(changed));
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (keys[k] == last_keys_[k])
            continue;
        put_varint(changes_, static_cast<uint64_t>(k));
        changes_.push_back(keys[k]);
        last_keys_[k] = keys[k];
    }
}

void replay_encoder::note_mouse(int x, int y, uint8_t buttons) {
    const uint32_t ordinal = add_call(call_mouse);
    // One bit per changed field; x and y go as signed differences, so x going from 100 to 96
    // writes -4, and the buttons go as the new byte.
    const uint8_t fields = static_cast<uint8_t>(
        (x != last_x_ ? mouse_x_field : 0) | (y != last_y_ ? mouse_y_field : 0) |
        (buttons != last_buttons_ ? mouse_buttons_field : 0));
    if (fields == 0)
        return;
    begin_change(call_mouse, ordinal);
    changes_.push_back(fields);
    if (fields & mouse_x_field)
        put_signed(changes_, static_cast<int64_t>(x) - last_x_);
    if (fields & mouse_y_field)
        put_signed(changes_, static_cast<int64_t>(y) - last_y_);
    if (fields & mouse_buttons_field)
        changes_.push_back(buttons);
    last_x_ = x;
    last_y_ = y;
    last_buttons_ = buttons;
}

void replay_encoder::note_quit(int value) {
    const uint32_t ordinal = add_call(call_quit);
    if (value == last_quit_)
        return;
    begin_change(call_quit, ordinal);
    put_signed(changes_, value);
    last_quit_ = value;
}

void replay_encoder::note_now(time_t value) {
    const uint32_t ordinal = add_call(call_now);
    const int64_t now = static_cast<int64_t>(value);
    if (now == last_now_)
        return;
    begin_change(call_now, ordinal);
    // As unsigned: the step between two far times must not overflow.
    put_signed(changes_,
               static_cast<int64_t>(static_cast<uint64_t>(now) - static_cast<uint64_t>(last_now_)));
    last_now_ = now;
}

namespace {

// memcpy reads the float's bits without breaking aliasing rules.
uint32_t float_bits(float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void replay_encoder::note_pad(const pad_play_reading& reading) {
    const uint32_t ordinal = add_call(call_pad);
    // Compared by bit pattern, as they are written: -0 and 0 differ.
    const bool x_changed = float_bits(reading.walk_x) != float_bits(last_pad_.walk_x);
    const bool y_changed = float_bits(reading.walk_y) != float_bits(last_pad_.walk_y);
    const uint8_t fields =
        static_cast<uint8_t>((x_changed ? mouse_x_field : 0) | (y_changed ? mouse_y_field : 0) |
                             (reading.buttons != last_pad_.buttons ? mouse_buttons_field : 0));
    if (fields == 0)
        return;
    begin_change(call_pad, ordinal);
    changes_.push_back(fields);
    // The walk goes as its raw 4 bytes, so the reader gets back the exact bit pattern.
    if (fields & mouse_x_field)
        put_le(changes_, float_bits(reading.walk_x), 4);
    if (fields & mouse_y_field)
        put_le(changes_, float_bits(reading.walk_y), 4);
    if (fields & mouse_buttons_field)
        changes_.push_back(reading.buttons);
    last_pad_ = reading;
}

void replay_encoder::note_event_call(int kind, int result, const SDL_Event& event) {
    const uint32_t ordinal = add_call(static_cast<uint8_t>(kind));
    // Nothing is compared with the previous call here: a result of 0, no event found, is the only
    // unchanged case, and any other result is written with the event it gave.
    if (result == 0)
        return;
    begin_change(static_cast<uint8_t>(kind), ordinal);
    put_signed(changes_, result);
    put_event(changes_, event);
}

void replay_encoder::note_peek(const SDL_Event* events, int count) {
    const uint32_t ordinal = add_call(call_peek);
    if (count <= 0)
        return;
    begin_change(call_peek, ordinal);
    put_varint(changes_, static_cast<uint64_t>(count));
    for (int i = 0; i < count; ++i)
        put_event(changes_, events[i]);
}

namespace {

bool same_shape(const std::vector<replay_run>& a, const std::vector<replay_run>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].length != b[i].length)
            return false;
    }
    return true;
}

}  // namespace

void replay_encoder::end_pass() {
    const bool has_event = event_.type != SDL_NOEVENT;
    const bool new_shape = !same_shape(shape_, previous_shape_);
    const uint32_t tick_count = kind_calls_[call_ticks];
    const bool new_tick_count = tick_count != previous_tick_count_;
    // Up to 30 changes fit in bits 3 to 7 of the flag byte; at 31 or more the byte holds 31 and
    // the count follows, so 40 changes write 31<<3 = 248 in the byte and then the varint 40.
    const uint32_t most_inline = pass_changes_inline;
    const uint32_t inline_count = change_count_ < most_inline ? change_count_ : most_inline;
    stream_.push_back(static_cast<uint8_t>(
        (has_event ? pass_has_event : 0) | (new_shape ? pass_new_shape : 0) |
        (new_tick_count ? pass_new_tick_count : 0) | (inline_count << pass_change_shift)));
    // After the flag byte the parts come in a fixed order (event, tick count step, shape, change
    // count, changes), and a reader must take them in that order.
    if (has_event)
        put_event(stream_, event_);
    if (new_tick_count) {
        // Written as the step from the last written count, which is 0 before the first record.
        put_signed(stream_, static_cast<int64_t>(tick_count) - previous_tick_count_);
        previous_tick_count_ = tick_count;
    }
    if (new_shape) {
        const call_byte_coding coding = call_byte_coding_for(replay_format_version);
        put_varint(stream_, shape_.size());
        for (const replay_run& run : shape_) {
            // Lengths up to count_inline (15 in format 2) sit in the byte; a longer run writes the
            // kind with 0 in the length bits and then the length, so 16 polls are the byte 4 then
            // the varint 16. No run has length 0, so 0 can mean that the length follows.
            if (run.length <= coding.count_inline) {
                stream_.push_back(
                    static_cast<uint8_t>(run.kind | run.length << coding.count_shift));
            } else {
                stream_.push_back(run.kind);
                put_varint(stream_, run.length);
            }
        }
        // Only a written shape becomes the comparison base, so the next pass with the same shape
        // writes none.
        previous_shape_ = shape_;
    }
    if (inline_count == most_inline)
        put_varint(stream_, change_count_);
    stream_.insert(stream_.end(), changes_.begin(), changes_.end());
    ++records_;
}

std::vector<uint8_t> replay_encoder::file_bytes(const replay_header& header) const {
    replay_header written = header;
    // The first record is the game's start, not a frame, so passes is records minus one.
    written.passes = records_ > 0 ? records_ - 1 : 0;
    std::vector<uint8_t> out;
    // A header is at most 4+2+8+1+64+6*4+8 = 111 bytes, so 128 spare bytes hold it without growing
    // the vector again.
    out.reserve(stream_.size() + 128);
    put_header(out, written);
    out.insert(out.end(), stream_.begin(), stream_.end());
    return out;
}
