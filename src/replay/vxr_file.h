// The replay file of format 3: a header naming the game it holds (the rules
// and data it was played on, the seed and the inherited timers, the outcome,
// and the score submission when the game wrote one), then one frame_input
// record a game pass, change-coded (record_coding.h). docs/replays.md gives
// the layout byte by byte.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "replay/byte_io.h"

class record_encoder;

// "VXRP", then the format version. Formats 1 and 2 (logs of seam calls) are
// refused by name: this build cannot play them.
extern const char vxr_magic[4];
enum { vxr_format_version = 3 };

// Limits of the fields. A file is at most as large as the score server takes
// in one upload, so a file the game wrote can always be sent and checked;
// at 60 passes a second that is some hour and a half of play with the
// pointer moving a few pixels in every pass.
enum {
    vxr_longest_build_version = 64,
    vxr_longest_name = 19,  // the high-score table's name field less its terminator
    vxr_largest_rand = 999999,
    vxr_check_length = 32,
    vxr_largest_file = 1 << 20,
};

// What the score shortcut sent for this game: the name as typed (1 to 19
// bytes of the codes the name entry takes, 32 to 127), the score (the
// header's), the random number and the check value (32 lower-case hex
// digits). Never the e-mail.
struct vxr_submission {
    std::string name;
    int32_t score = 0;
    uint32_t rand = 0;
    std::string check;
};

struct vxr_header {
    uint16_t format_version = vxr_format_version;
    uint32_t rules_version = 0;  // the game's rules version that played it, 1 or more
    uint64_t data_hash = 0;      // the game data it ran on (FNV-1a, docs/replays.md)
    std::string build_version;   // the program's version, 1 to 64 printable bytes; information only
    uint32_t seed = 0;           // the game's random seed at its start
    // What a game takes over from the one before it in the same run, as
    // they stood at its start: the clock readings after which the next
    // crosser and the next bonus may come and the player may fire again.
    uint32_t crosser_due = 0;
    uint32_t bonus_due = 0;
    uint32_t fire_due = 0;
    int32_t score = 0;        // the final score, 0 or more
    uint32_t passes = 0;      // frame records after the start record
    uint64_t state_hash = 0;  // game_state_hash after the last frame
    bool has_submission = false;
    vxr_submission submission;
};

// The first field of `header` that a reader would refuse, in the reader's
// words ("a build version of 0 bytes"), or nullptr when it is sound.
const char* vxr_header_fault(const vxr_header& header);

// Appends the header's bytes, as they are (check it with vxr_header_fault).
void put_vxr_header(std::vector<uint8_t>& out, const vxr_header& header);

// Reads a header. 1 when sound; 0 with one line in `why`: "not a Vexalon
// replay", "format version 2, an older replay format this build no longer
// plays", "format version 4, newer than this build reads (3)", "corrupt at
// byte N: <what>", "truncated at byte N".
int read_vxr_header(byte_reader& in, vxr_header& header, std::string& why);

// The whole file for a finished game: the header (its `passes` taken from
// the encoder: its records less the start) and the encoder's records. 0 with
// the reason in `why` for a header fault, an encoder that refused a record,
// one without records or a file over the cap.
int vxr_file_bytes(const vxr_header& header, const record_encoder& records,
                   std::vector<uint8_t>& out, std::string& why);

// Opens `size` bytes as a whole file: refuses one over vxr_largest_file at
// once, reads the header and gives the offset where the records begin (a
// record_decoder over the rest reads them: header.passes + 1 of them). 1
// when the header is sound; 0 with one line in `why` otherwise.
int open_vxr(const uint8_t* data, size_t size, vxr_header& header, size_t& records_at,
             std::string& why);

// Checks `size` bytes as a whole file, reading each byte once: the header,
// every record and nothing after the last. 1 with the header when sound; 0
// with one line in `why` otherwise.
int check_vxr(const uint8_t* data, size_t size, vxr_header& header, std::string& why);

// Reads the file at `path`: a regular file of at most vxr_largest_file
// bytes, refused at once when larger. 0 with one line in `why` when it
// cannot: the system's words for a file it cannot open, "not a regular
// file", "a replay of N bytes, over the cap of 1048576 bytes".
int read_vxr_file(const char* path, std::vector<uint8_t>& bytes, std::string& why);

// The message for a file of `size` bytes over vxr_largest_file.
std::string vxr_too_large(uint64_t size);
