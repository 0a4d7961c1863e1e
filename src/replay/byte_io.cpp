/*
 * Writes and reads the replay's little-endian numbers, LEB128 varints and zigzag-coded signed
 * values. The put_ functions append to a vector, and byte_reader reads the values back. Before any
 * bytes are touched, need() checks how many are left and sets the failure that makes every later
 * read return 0. Each read first records item_start_, so that fail_corrupt can name the offset
 * where the faulty item began.
 */
#include "replay/byte_io.h"

#include <string.h>

void put_le(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Example: 300 is 0x12C; the loop writes 0xAC (the low 7 bits 0x2C with the top bit set), then 300
// >> 7 = 2 goes out as the last byte 0x02.
void put_varint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

void put_signed(std::vector<uint8_t>& out, int64_t value) {
    // Shift as unsigned: a left shift of a negative number is undefined.
    const uint64_t bits = static_cast<uint64_t>(value);
    // XOR with all ones folds negatives onto odd numbers: -1 gives ...FE ^ ...FF = 1, 1 gives 2,
    // -2 gives 3.
    put_varint(out, (bits << 1) ^ (value < 0 ? ~uint64_t{0} : 0));
}

byte_reader::byte_reader(const uint8_t* data, size_t size, size_t base)
    : data_(data), size_(size), base_(base) {}

bool byte_reader::need(size_t count) {
    if (failed)
        return false;
    // Written as count > size_ - pos_ so that a huge count cannot wrap a sum; the message names
    // the end of the data, not where the read began.
    if (count > size_ - pos_) {
        failed = true;
        why = "truncated at byte " + std::to_string(base_ + size_);
        return false;
    }
    return true;
}

void byte_reader::fail_corrupt(const char* what) {
    // Only the first fault is kept: a later call leaves `why` as it was.
    if (failed)
        return;
    failed = true;
    why = "corrupt at byte " + std::to_string(base_ + item_start_) + ": " + what;
}

uint64_t byte_reader::get_le(int bytes) {
    item_start_ = pos_;
    if (!need(static_cast<size_t>(bytes)))
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(bytes);
    return value;
}

uint8_t byte_reader::get_byte() {
    return static_cast<uint8_t>(get_le(1));
}

uint64_t byte_reader::get_varint() {
    item_start_ = pos_;
    uint64_t value = 0;
    // At most ten bytes, at shifts 0 through 63; a tenth byte with its top bit still set ends the
    // loop and is refused.
    for (int shift = 0; shift < 70; shift += 7) {
        if (!need(1))
            return 0;
        const uint8_t byte = data_[pos_++];
        // The tenth byte may only hold the 64th bit.
        if (shift == 63 && byte > 1) {
            fail_corrupt("a number wider than 64 bits");
            return 0;
        }
        value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
    fail_corrupt("a number wider than 64 bits");
    return 0;
}

uint64_t byte_reader::get_varint_upto(uint64_t limit, const char* what) {
    const uint64_t value = get_varint();
    if (!failed && value > limit) {
        fail_corrupt(what);
        return 0;
    }
    return value;
}

int64_t byte_reader::get_signed() {
    const uint64_t bits = get_varint();
    const uint64_t magnitude = bits >> 1;
    // An odd value is negative: 3 gives ~1 = -2. After a failed read get_varint gives 0, which
    // decodes to 0.
    return static_cast<int64_t>((bits & 1) ? ~magnitude : magnitude);
}

void byte_reader::get_bytes(void* to, size_t count) {
    item_start_ = pos_;
    if (!need(count))
        return;
    // A zero count copies nothing and leaves `to` untouched.
    if (count > 0)
        memcpy(to, data_ + pos_, count);
    pos_ += count;
}
