// Reading a replay file: the whole file checked at once (header and every
// pass record), and a reader that hands out the records one by one for the
// replay itself.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "replay/byte_io.h"
#include "replay/replay_format.h"

// A replay in memory: its header and all its bytes, the stream starting at
// stream_offset. Only parse_replay fills one, so its stream is known sound.
struct replay_file {
    replay_header header;
    std::vector<uint8_t> bytes;
    size_t stream_offset = 0;
};

// Reads the pass records of a stream in order.
class replay_pass_reader {
public:
    // `data` holds the stream of a file of `format_version`, which begins at
    // file offset `base`.
    replay_pass_reader(const uint8_t* data, size_t size, size_t base, uint16_t format_version);
    // The stream of a parsed file.
    explicit replay_pass_reader(const replay_file& file);

    // Reads the next record into `pass`. 1 when read; 0 on a fault, with
    // the reason in why() ("truncated at byte N", "corrupt at byte N: ...").
    int next(replay_pass& pass);

    bool at_end() const { return in_.at_end(); }
    size_t offset() const { return in_.offset(); }
    const std::string& why() const { return in_.why; }

private:
    int read_shape();
    int read_change(replay_pass& pass, replay_change& change);
    // A walk of the pad: a float's bits, -1 to 1.
    float read_walk();

    byte_reader in_;
    call_byte_coding coding_;
    uint32_t tick_count_ = 0;
    std::vector<replay_run> shape_;
    uint32_t shape_calls_ = 0;
    uint32_t kind_calls_[call_kind_count] = {};
};

// Checks `size` bytes as a whole replay: the header, then pass count + 1
// records (the game's start and one per frame) and nothing after them. 1 and
// `out` filled when sound; 0 with the reason in `why` otherwise. Nothing in
// it allocates more than the file's own size allows.
int parse_replay(const uint8_t* data, size_t size, replay_file& out, std::string& why);

// Reads the file at `path` (a regular file of at most replay_largest_file
// bytes) and parses it. 0 with the reason in `why` when it cannot.
int load_replay(const char* path, replay_file& out, std::string& why);
