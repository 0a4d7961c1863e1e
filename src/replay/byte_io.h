// Little-endian numbers and varints for the replay file: a growing buffer to
// write them into, and a bounded reader that never reads past its end and
// remembers where and why it stopped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// Appends `value` in `bytes` bytes, lowest byte first.
void put_le(std::vector<uint8_t>& out, uint64_t value, int bytes);

// Appends `value` as an unsigned LEB128 varint: 7 bits a byte, lowest first,
// the top bit set on every byte but the last.
void put_varint(std::vector<uint8_t>& out, uint64_t value);

// Appends a signed value as a varint of its zigzag form (0, -1, 1, -2, ... ->
// 0, 1, 2, 3, ...), so that small steps either way take one byte.
void put_signed(std::vector<uint8_t>& out, int64_t value);

// Reads from `size` bytes at `data`; `base` is the offset of data[0] in the
// file, so that messages name file offsets. After the first failure every
// read returns 0 and `failed` stays set with its message in `why`.
class byte_reader {
public:
    byte_reader(const uint8_t* data, size_t size, size_t base);

    uint64_t get_le(int bytes);
    uint8_t get_byte();
    // A varint of at most 10 bytes whose value fits 64 bits; a longer or
    // wider one is a fault.
    uint64_t get_varint();
    // A varint that must not exceed `limit`; `what` names it in the fault.
    uint64_t get_varint_upto(uint64_t limit, const char* what);
    int64_t get_signed();
    // Copies `count` bytes to `to`.
    void get_bytes(void* to, size_t count);

    // Marks the reader failed with "corrupt at byte <offset>: <what>", the
    // offset being where the last read began.
    void fail_corrupt(const char* what);

    // Bytes left, the file offset of the next byte, and whether all is read.
    size_t left() const { return size_ - pos_; }
    size_t offset() const { return base_ + pos_; }
    bool at_end() const { return pos_ == size_; }

    bool failed = false;
    std::string why;

private:
    bool need(size_t count);

    const uint8_t* data_;
    size_t size_;
    size_t base_;
    size_t pos_ = 0;
    size_t item_start_ = 0;
};
