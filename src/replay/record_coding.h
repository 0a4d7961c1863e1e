// The frame records of a replay: one frame_input a game pass, each coded as
// its changes against the record before (the first against an all-zero one).
// A pass where nothing but the clock moved takes one byte: the clock step is
// coded in the flags byte relative to the step before, so the 16 and 17 ms
// steps of a 60-passes-a-second game cost nothing extra. docs/replays.md
// gives the coding byte by byte.
//
// The coding is canonical: every record has exactly one coding, and the
// decoder refuses any other, so an accepted file is byte for byte what the
// encoder writes for the records it holds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "replay/byte_io.h"

// A record's flags byte. Bits 0 and 1 code the clock: the same step as the
// record before, one more, one less, or a varint follows (the first record:
// the clock itself; the others: the step). The other bits say which fields
// follow; the pad's fields have a byte of their own.
enum {
    record_clock_mask = 3,
    record_clock_same = 0,
    record_clock_longer = 1,
    record_clock_shorter = 2,
    record_clock_written = 3,
    record_has_event = 4,
    record_new_walk_keys = 8,
    record_new_pointer_x = 16,
    record_new_pointer_y = 32,
    record_new_mouse_buttons = 64,
    record_has_pad = 128,
};

// The pad byte, after the flags when record_has_pad is set (never 0): which
// of the pad's fields follow. Other bits are faults.
enum {
    record_pad_walk_x = 1,
    record_pad_walk_y = 2,
    record_pad_buttons = 4,
    record_pad_known = 7,
};

// The picture the pointer stays inside, in pixels.
enum { record_picture_width = 640, record_picture_height = 480 };

// Appends records, each coded against the one before.
class record_encoder {
public:
    // Appends one record: 1 when taken; 0 when it cannot be in a replay (a
    // value out of its range, a clock step over longest_clock_step_ms), with
    // the reason in why(). After a refusal the encoder takes nothing more.
    int put(const frame_input& input);

    // The records so far, their number, and whether one was refused.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t count() const { return count_; }
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }

private:
    void put_pad(const frame_input& input, uint8_t pad_bits);

    std::vector<uint8_t> bytes_;
    frame_input last_;
    uint32_t step_ = 0;
    uint32_t count_ = 0;
    bool failed_ = false;
    std::string why_;
};

// The first fault a record would be refused for, in the decoder's words
// ("pointer x 640 outside 0..639"), or "" when it can be coded. `first` says
// whether it is the start record (whose clock may be anything); otherwise
// `previous` is the record before.
std::string record_fault(const frame_input& input, bool first, const frame_input& previous);

// Reads the records of a file one by one, each byte once, keeping nothing
// but the last record: reading is linear in the file's size.
class record_decoder {
public:
    // `data` holds the `size` bytes after the header, which begin at file
    // offset `base`; the file must hold exactly `records` records (the
    // header's passes + 1). A file over vxr_largest_file is refused by the
    // first next().
    record_decoder(const uint8_t* data, size_t size, size_t base, uint64_t records);

    // Reads the next record into `out`: 1 a record, 0 the clean end (all
    // records read, no byte left), -1 refused with one line in why():
    // "corrupt at byte N: <what>" or "truncated at byte N". After -1 every
    // call returns -1.
    int next(frame_input& out);

    const std::string& why() const { return in_.why; }
    // Records read so far.
    uint64_t count() const { return count_; }

private:
    int refuse(const char* what);
    int refuse_at_flags(const std::string& what);
    uint64_t get_minimal_varint(uint64_t limit, const char* what);
    int read_clock(uint8_t flags);
    int read_pointer(uint8_t flags);
    int read_pad();

    byte_reader in_;
    uint64_t records_;
    uint64_t count_ = 0;
    size_t total_size_;
    size_t flags_offset_ = 0;
    frame_input last_;
    uint32_t step_ = 0;
    bool refused_ = false;
};
