/*
 * Codes each frame_input as a flags byte followed by only the fields that changed since the record
 * before, and decodes records back. The decoder refuses any byte sequence the encoder would not
 * write. The encoder runs record_fault before writing anything. The decoder applies the same range
 * checks (step_fault, pointer_fault, walk_fault and the others) to each field it decodes. Both
 * sides keep the last record and the last clock step. The decoder reads through a byte_reader
 * whose first failure sticks, and refused_ makes every later next() return -1.
 */
#include "replay/record_coding.h"

#include <stdio.h>
#include <string.h>

#include "replay/vxr_file.h"

namespace {

const uint64_t largest_u32 = 0xffffffffu;
// A pointer step wider than this cannot land inside the picture; it is
// refused before it is added, so nothing overflows.
const int64_t widest_pointer_step = 1 << 16;

// Copies the float's bits with memcpy, which keeps the sign of zero and any NaN payload;
// bits_float does the reverse.
uint32_t float_bits(float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bits_float(uint32_t bits) {
    float value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The byte count put_varint uses for `value`: 127 takes 1 byte, 128 takes 2. get_minimal_varint
// compares it with the bytes actually read.
size_t varint_size(uint64_t value) {
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// Returns "" for an acceptable step. The checks run in order: a decoded varint may exceed 32 bits,
// then any step at or above 2^31 counts as a backwards clock, and only then is the
// longest_clock_step_ms limit applied. Example: a clock going from 1000 to 990 gives a step of
// 4294967286, reported as 10 ms back.
std::string step_fault(uint64_t step) {
    if (step > largest_u32)
        return "a clock step wider than 32 bits";
    // A clock read earlier than the one before makes a step just short of
    // 2^32: name it for what it is.
    if (step >= 0x80000000u)
        return "the clock going backwards (by " + std::to_string((largest_u32 + 1) - step) + " ms)";
    if (step > longest_clock_step_ms)
        return "a clock step of " + std::to_string(step) + " ms, over the longest (" +
               std::to_string(static_cast<int>(longest_clock_step_ms)) + ")";
    return "";
}

std::string pointer_fault(const char* axis, int64_t value) {
    // The axis is chosen by its first letter: "x" is checked against the width 640, anything else
    // against the height 480. So x = 640 is outside 0..639.
    const int64_t end = axis[0] == 'x' ? record_picture_width : record_picture_height;
    if (value >= 0 && value < end)
        return "";
    return std::string("pointer ") + axis + " " + std::to_string(value) + " outside 0.." +
           std::to_string(end - 1);
}

std::string walk_fault(const char* axis, float value) {
    // value != value holds only for NaN, which fails every comparison and would otherwise pass the
    // range test below.
    if (value != value)
        return std::string("a pad walk ") + axis + " that is not a number";
    if (value < -1.0f || value > 1.0f) {
        char text[80];
        snprintf(text, sizeof text, "a pad walk %s of %g outside -1..1", axis,
                 static_cast<double>(value));
        return text;
    }
    return "";
}

std::string event_fault(unsigned event) {
    if (event < frame_event_kind_count)
        return "";
    return "event kind " + std::to_string(event) + ", beyond the last (" +
           std::to_string(frame_event_kind_count - 1) + ")";
}

std::string walk_keys_fault(unsigned keys) {
    // Any value above walk_all is refused, named in hex.
    if (keys <= walk_all)
        return "";
    char text[64];
    snprintf(text, sizeof text, "walk keys 0x%02x beyond the four directions", keys);
    return text;
}

}  // namespace

// Checks run in a fixed order and only the first fault is returned. The clock is skipped for the
// start record, whose clock is absolute. The subtraction wraps in 32 bits, so a backwards clock
// becomes a huge step that step_fault names.
std::string record_fault(const frame_input& input, bool first, const frame_input& previous) {
    std::string fault;
    if (!first)
        fault = step_fault(static_cast<uint32_t>(input.clock - previous.clock));
    if (fault.empty())
        fault = event_fault(input.event);
    if (fault.empty())
        fault = walk_keys_fault(input.walk_keys);
    if (fault.empty())
        fault = pointer_fault("x", input.pointer_x);
    if (fault.empty())
        fault = pointer_fault("y", input.pointer_y);
    if (fault.empty())
        fault = walk_fault("x", input.pad_walk_x);
    if (fault.empty())
        fault = walk_fault("y", input.pad_walk_y);
    return fault;
}

// The refusal comes before any byte is written, so bytes_ still ends at the last good record and
// why() names the refused record's index.
int record_encoder::put(const frame_input& input) {
    if (failed_)
        return 0;
    const bool first = count_ == 0;
    const std::string fault = record_fault(input, first, last_);
    if (!fault.empty()) {
        failed_ = true;
        why_ = "record " + std::to_string(count_) + ": " + fault;
        return 0;
    }
    // A step equal to the last step, one more or one less is coded in the two clock bits with no
    // varint. Example: clocks 5000, 5016, 5032, 5049 code as written 5000 (first record, step 0),
    // written 16 (not 0, 1 or -1 from 0), same, longer. The step_ > 0 test keeps a zero step from
    // coding "shorter".
    const uint32_t step = first ? 0 : input.clock - last_.clock;
    uint8_t flags = record_clock_written;
    if (!first && step == step_)
        flags = record_clock_same;
    else if (!first && step == step_ + 1)
        flags = record_clock_longer;
    else if (!first && step_ > 0 && step == step_ - 1)
        flags = record_clock_shorter;
    // The event byte is written only for a real event, so the decoder refuses a flagged kind 0.
    if (input.event != frame_event_none)
        flags |= record_has_event;
    if (input.walk_keys != last_.walk_keys)
        flags |= record_new_walk_keys;
    if (input.pointer_x != last_.pointer_x)
        flags |= record_new_pointer_x;
    if (input.pointer_y != last_.pointer_y)
        flags |= record_new_pointer_y;
    if (input.mouse_buttons != last_.mouse_buttons)
        flags |= record_new_mouse_buttons;
    // The walks are compared by their bits, so that -0 and 0 both come back
    // as they went in.
    uint8_t pad_bits = 0;
    if (float_bits(input.pad_walk_x) != float_bits(last_.pad_walk_x))
        pad_bits |= record_pad_walk_x;
    if (float_bits(input.pad_walk_y) != float_bits(last_.pad_walk_y))
        pad_bits |= record_pad_walk_y;
    if (input.pad_buttons != last_.pad_buttons)
        pad_bits |= record_pad_buttons;
    if (pad_bits != 0)
        flags |= record_has_pad;

    bytes_.push_back(flags);
    // Only the written code carries a varint: the whole clock for the start record, the step for
    // the others.
    if ((flags & record_clock_mask) == record_clock_written)
        put_varint(bytes_, first ? input.clock : step);
    if (flags & record_has_event)
        bytes_.push_back(input.event);
    if (flags & record_new_walk_keys)
        bytes_.push_back(input.walk_keys);
    // Each pointer axis is written as a zigzag difference from the last position, so a move of a
    // few pixels takes one byte.
    if (flags & record_new_pointer_x)
        put_signed(bytes_, input.pointer_x - last_.pointer_x);
    if (flags & record_new_pointer_y)
        put_signed(bytes_, input.pointer_y - last_.pointer_y);
    if (flags & record_new_mouse_buttons)
        bytes_.push_back(input.mouse_buttons);
    if (pad_bits != 0)
        put_pad(input, pad_bits);

    step_ = step;
    last_ = input;
    last_.event = frame_event_none;
    ++count_;
    return 1;
}

// Writes the pad byte, then each changed walk as its 32 float bits lowest byte first, then the
// buttons, in the order read_pad reads them.
void record_encoder::put_pad(const frame_input& input, uint8_t pad_bits) {
    bytes_.push_back(pad_bits);
    if (pad_bits & record_pad_walk_x)
        put_le(bytes_, float_bits(input.pad_walk_x), 4);
    if (pad_bits & record_pad_walk_y)
        put_le(bytes_, float_bits(input.pad_walk_y), 4);
    if (pad_bits & record_pad_buttons)
        bytes_.push_back(input.pad_buttons);
}

// total_size_ is the file offset just past the data; next() uses it for the size limit and the
// truncation message.
record_decoder::record_decoder(const uint8_t* data, size_t size, size_t base, uint64_t records)
    : in_(data, size, base), records_(records), total_size_(base + size) {}

// When the reader has already failed, fail_corrupt changes nothing, so refuse("") after a failed
// read keeps the truncation message.
int record_decoder::refuse(const char* what) {
    in_.fail_corrupt(what);
    refused_ = true;
    return -1;
}

// Blames the record's flags byte instead of the start of the last read, for faults the flags byte
// alone codes; an earlier message is kept.
int record_decoder::refuse_at_flags(const std::string& what) {
    if (!in_.failed) {
        in_.failed = true;
        in_.why = "corrupt at byte " + std::to_string(flags_offset_) + ": " + what;
    }
    refused_ = true;
    return -1;
}

// A varint in its shortest form (the encoder writes no other) and at most
// `limit`; 0 with the reader failed otherwise.
uint64_t record_decoder::get_minimal_varint(uint64_t limit, const char* what) {
    const size_t start = in_.offset();
    const uint64_t value = in_.get_varint();
    if (in_.failed)
        return 0;
    // Example: 5 coded as 0x85 0x00 reads as 5 in two bytes, but varint_size(5) is 1, so it is
    // refused; this keeps one coding per value.
    if (in_.offset() - start != varint_size(value)) {
        in_.fail_corrupt("a number with needless bytes");
        return 0;
    }
    if (value > limit) {
        in_.fail_corrupt(what);
        return 0;
    }
    return value;
}

int record_decoder::read_clock(uint8_t flags) {
    const int code = flags & record_clock_mask;
    if (count_ == 0) {
        // The start record has no step before it to code against, so its clock must be written.
        if (code != record_clock_written)
            return refuse_at_flags("the start record without its clock");
        last_.clock =
            static_cast<uint32_t>(get_minimal_varint(largest_u32, "a clock wider than 32 bits"));
        return in_.failed ? refuse("") : 1;
    }
    uint64_t step = step_;
    if (code == record_clock_longer)
        step = step_ + 1;
    // "Shorter" after a step of 0 becomes 2^32 - 1, which step_fault below refuses as the clock
    // going back by 1 ms.
    if (code == record_clock_shorter)
        step = step_ == 0 ? largest_u32 : step_ - 1;
    if (code == record_clock_written) {
        step = get_minimal_varint(~uint64_t{0}, "");
        if (in_.failed)
            return refuse("");
        const std::string fault = step_fault(step);
        if (!fault.empty())
            return refuse(fault.c_str());
        // The encoder never writes out a step the bits could code, so, after a step of 16, a
        // written 15, 16 or 17 is corrupt.
        if (step == step_ || step == step_ + 1 || (step_ > 0 && step == step_ - 1))
            return refuse("a clock step written out that the flags byte codes");
    } else {
        // Coded steps are checked too: without this, repeated "longer" codes could grow the step
        // past longest_clock_step_ms. The fault is placed at the flags byte, which alone coded the
        // step.
        const std::string fault = step_fault(step);
        if (!fault.empty())
            return refuse_at_flags(fault);
    }
    step_ = static_cast<uint32_t>(step);
    // Adds in 32 bits, wrapping the same way the encoder's subtraction did.
    last_.clock += step_;
    return 1;
}

int record_decoder::read_pointer(uint8_t flags) {
    static const char* const axes[2] = {"x", "y"};
    static const uint8_t bits[2] = {record_new_pointer_x, record_new_pointer_y};
    int16_t* const fields[2] = {&last_.pointer_x, &last_.pointer_y};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(flags & bits[axis]))
            continue;
        const uint64_t zigzag = get_minimal_varint(~uint64_t{0}, "");
        if (in_.failed)
            return refuse("");
        const uint64_t magnitude = zigzag >> 1;
        const int64_t step = static_cast<int64_t>((zigzag & 1) ? ~magnitude : magnitude);
        // The flag is set only when the value changed, so a zero step cannot come from the
        // encoder.
        if (step == 0)
            return refuse(
                (std::string("pointer ") + axes[axis] + " marked new but unchanged").c_str());
        if (step < -widest_pointer_step || step > widest_pointer_step)
            return refuse((std::string("a pointer ") + axes[axis] + " step of " +
                           std::to_string(step) + ", wider than the picture")
                              .c_str());
        // The step is bounded already, so this sum stays small; once it passes pointer_fault it
        // lies in 0..639 or 0..479 and fits int16_t.
        const int64_t value = *fields[axis] + step;
        const std::string fault = pointer_fault(axes[axis], value);
        if (!fault.empty())
            return refuse(fault.c_str());
        *fields[axis] = static_cast<int16_t>(value);
    }
    return 1;
}

int record_decoder::read_pad() {
    const uint8_t pad = in_.get_byte();
    if (in_.failed)
        return refuse("");
    // The encoder sets record_has_pad only when some pad bit is set, so an empty pad byte is
    // refused.
    if (pad == 0)
        return refuse("an empty pad byte");
    if (pad & ~record_pad_known) {
        char text[48];
        snprintf(text, sizeof text, "unknown pad bits 0x%02x", pad & ~record_pad_known & 0xff);
        return refuse(text);
    }
    static const char* const axes[2] = {"x", "y"};
    static const uint8_t bits[2] = {record_pad_walk_x, record_pad_walk_y};
    float* const fields[2] = {&last_.pad_walk_x, &last_.pad_walk_y};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(pad & bits[axis]))
            continue;
        const uint32_t word = static_cast<uint32_t>(in_.get_le(4));
        if (in_.failed)
            return refuse("");
        const float value = bits_float(word);
        std::string fault = walk_fault(axes[axis], value);
        // Compared by bits, as the encoder does, so a -0 after 0 counts as a change and is
        // accepted.
        if (fault.empty() && word == float_bits(*fields[axis]))
            fault = std::string("pad walk ") + axes[axis] + " marked new but unchanged";
        if (!fault.empty())
            return refuse(fault.c_str());
        *fields[axis] = value;
    }
    if (pad & record_pad_buttons) {
        const uint8_t buttons = in_.get_byte();
        if (in_.failed)
            return refuse("");
        if (buttons == last_.pad_buttons)
            return refuse("pad buttons marked new but unchanged");
        last_.pad_buttons = buttons;
    }
    return 1;
}

// The checks run in this order: the size limit once before the first record; the clean end once
// all records are read and no byte remains; the one-byte-per-record truncation test; then the
// flags and each field in the order put wrote them.
int record_decoder::next(frame_input& out) {
    if (refused_)
        return -1;
    if (count_ == 0 && total_size_ > vxr_largest_file) {
        in_.failed = true;
        in_.why = vxr_too_large(total_size_);
        refused_ = true;
        return -1;
    }
    // Example: a header promising 3 records ends cleanly only when the third record's last byte is
    // the data's last; any byte after it is corrupt at its own offset.
    if (count_ == records_) {
        if (in_.at_end())
            return 0;
        flags_offset_ = in_.offset();
        return refuse_at_flags("bytes after the last record");
    }
    // Every record takes a byte at least: a file too short for the records
    // its header promises is refused before any is read.
    if (records_ - count_ > in_.left()) {
        // Example: 100 records still owed with 60 bytes left is refused here, naming the data's
        // end, before any byte is read.
        in_.failed = true;
        in_.why = "truncated at byte " + std::to_string(total_size_);
        refused_ = true;
        return -1;
    }
    flags_offset_ = in_.offset();
    // The test above leaves at least one byte per owed record, so this read has its byte.
    const uint8_t flags = in_.get_byte();
    if (read_clock(flags) < 0)
        return -1;
    // An event is not carried over: a record without the flag has none.
    last_.event = frame_event_none;
    if (flags & record_has_event) {
        const uint8_t event = in_.get_byte();
        if (in_.failed)
            return refuse("");
        if (event == frame_event_none)
            return refuse("an event of kind 0 (none) marked present");
        const std::string fault = event_fault(event);
        if (!fault.empty())
            return refuse(fault.c_str());
        last_.event = event;
    }
    if (flags & record_new_walk_keys) {
        const uint8_t keys = in_.get_byte();
        if (in_.failed)
            return refuse("");
        std::string fault = walk_keys_fault(keys);
        if (fault.empty() && keys == last_.walk_keys)
            fault = "walk keys marked new but unchanged";
        if (!fault.empty())
            return refuse(fault.c_str());
        last_.walk_keys = keys;
    }
    if (read_pointer(flags) < 0)
        return -1;
    // Mouse buttons have no range check: any byte differing from the last is taken.
    if (flags & record_new_mouse_buttons) {
        const uint8_t buttons = in_.get_byte();
        if (in_.failed)
            return refuse("");
        if (buttons == last_.mouse_buttons)
            return refuse("mouse buttons marked new but unchanged");
        last_.mouse_buttons = buttons;
    }
    if ((flags & record_has_pad) && read_pad() < 0)
        return -1;
    // `out` gets the whole running state, so fields no flag named keep their earlier values,
    // starting from last_'s default for the first record.
    out = last_;
    ++count_;
    return 1;
}
