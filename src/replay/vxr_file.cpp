/*
 * Writes and reads the header of a Vexalon replay file and loads, checks and builds whole files
 * around it. put_vxr_header lays out a four-byte magic, fixed-width little-endian fields, a
 * length-prefixed build version and an optional submission block. read_vxr_header takes them back
 * in the same order and with the same widths, so the two must change together. vxr_file_bytes
 * joins a header to encoded records, refusing any header that vxr_header_fault rejects. open_vxr
 * and check_vxr parse bytes in memory, and read_vxr_file loads them from disk; all three keep to
 * the vxr_largest_file cap.
 */
#include "replay/vxr_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "replay/record_coding.h"

// Compared with memcmp over exactly four bytes; it is not a terminated string.
const char vxr_magic[4] = {'V', 'X', 'R', 'P'};

namespace {

// Unlike name_byte this stops at 126, so a build version cannot hold the 127 that a name may.
bool printable(unsigned char c) {
    return c >= 32 && c <= 126;
}

// The codes the name entry takes: 32 to 127 (127 is what the Delete key
// types there).
bool name_byte(unsigned char c) {
    return c >= 32 && c <= 127;
}

bool lower_hex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// For example, 7 gives "0x07"; eight chars hold the widest result, "0xff" and its terminator.
std::string byte_text(unsigned char c) {
    char text[8];
    snprintf(text, sizeof text, "0x%02x", c);
    return text;
}

// Reads `length` bytes into `out`, each of which must pass `allowed`; a byte
// that does not is refused at its own offset.
void get_text(byte_reader& in, size_t length, bool (*allowed)(unsigned char), const char* what,
              std::string& out) {
    out.clear();
    // The loop stops once the reader has failed, whether from a short read or a refused byte. The
    // caller learns of it through in.failed, not a return value.
    for (size_t i = 0; i < length && !in.failed; ++i) {
        const uint8_t c = in.get_byte();
        if (!in.failed && !allowed(c))
            in.fail_corrupt(("a byte " + byte_text(c) + " in the " + what).c_str());
        out += static_cast<char>(c);
    }
}

void read_submission(byte_reader& in, vxr_header& header) {
    vxr_submission& s = header.submission;
    // The length is one byte, so at most 255, and is checked against 1 to vxr_longest_name. After
    // a refusal, get_text reads nothing because the reader has already failed.
    const size_t length = in.get_byte();
    if (!in.failed && (length == 0 || length > vxr_longest_name))
        in.fail_corrupt(("a submitted name of " + std::to_string(length) + " bytes (1 to " +
                         std::to_string(static_cast<int>(vxr_longest_name)) + ")")
                            .c_str());
    get_text(in, length, name_byte, "submitted name", s.name);
    // The four bytes are taken unsigned and then reinterpreted, so 0xffffffff reads as -1. The
    // comparison relies on header.score having been read before this is called.
    s.score = static_cast<int32_t>(static_cast<uint32_t>(in.get_le(4)));
    if (!in.failed && s.score != header.score)
        in.fail_corrupt(("a submitted score of " + std::to_string(s.score) +
                         ", the game ended with " + std::to_string(header.score))
                            .c_str());
    // Only 0 can reach this refusal: the score already equals header.score, which read_vxr_header
    // has refused when negative.
    if (!in.failed && s.score <= 0)
        in.fail_corrupt("a submitted score of 0");
    s.rand = static_cast<uint32_t>(in.get_le(4));
    if (!in.failed && s.rand > vxr_largest_rand)
        in.fail_corrupt(
            ("a submitted rand of " + std::to_string(s.rand) + " (0 to 999999)").c_str());
    // The check value has no length prefix: exactly vxr_check_length bytes are read.
    get_text(in, vxr_check_length, lower_hex, "check value (lower-case hex only)", s.check);
}

// Empty text passes, so callers test emptiness on their own.
bool all_of(const std::string& text, bool (*allowed)(unsigned char)) {
    for (unsigned char c : text) {
        if (!allowed(c))
            return false;
    }
    return true;
}

}  // namespace

// Applies the rules read_vxr_header keeps to a header built in memory, returning the first broken
// one or null. The hashes, seed, due times and passes are not checked.
const char* vxr_header_fault(const vxr_header& header) {
    if (header.format_version != vxr_format_version)
        return "a format version other than 3";
    if (header.rules_version == 0)
        return "rules version 0";
    if (header.build_version.empty() || header.build_version.size() > vxr_longest_build_version)
        return "a build version of 0 or more than 64 bytes";
    if (!all_of(header.build_version, printable))
        return "a build version with a byte that is not printable ASCII";
    if (header.score < 0)
        return "a negative score";
    if (!header.has_submission)
        return nullptr;
    const vxr_submission& s = header.submission;
    if (s.name.empty() || s.name.size() > vxr_longest_name)
        return "a submitted name of 0 or more than 19 bytes";
    if (!all_of(s.name, name_byte))
        return "a submitted name with a byte the name entry does not take";
    if (s.score != header.score || s.score <= 0)
        return "a submitted score that is not the game's, or 0";
    if (s.rand > vxr_largest_rand)
        return "a submitted rand over 999999";
    if (s.check.size() != vxr_check_length || !all_of(s.check, lower_hex))
        return "a check value that is not 32 lower-case hex digits";
    return nullptr;
}

// The field widths here must match the get_le widths in read_vxr_header. A length byte holds the
// size only because vxr_header_fault has capped the text at 64 or 19 bytes.
void put_vxr_header(std::vector<uint8_t>& out, const vxr_header& header) {
    out.insert(out.end(), vxr_magic, vxr_magic + 4);
    put_le(out, header.format_version, 2);
    put_le(out, header.rules_version, 4);
    put_le(out, header.data_hash, 8);
    put_le(out, header.build_version.size(), 1);
    out.insert(out.end(), header.build_version.begin(), header.build_version.end());
    put_le(out, header.seed, 4);
    put_le(out, header.crosser_due, 4);
    put_le(out, header.bonus_due, 4);
    put_le(out, header.fire_due, 4);
    // The score is written as its 32-bit pattern; the reader casts it back to signed.
    put_le(out, static_cast<uint32_t>(header.score), 4);
    put_le(out, header.passes, 4);
    put_le(out, header.state_hash, 8);
    put_le(out, header.has_submission ? 1 : 0, 1);
    if (!header.has_submission)
        return;
    const vxr_submission& s = header.submission;
    put_le(out, s.name.size(), 1);
    out.insert(out.end(), s.name.begin(), s.name.end());
    put_le(out, static_cast<uint32_t>(s.score), 4);
    put_le(out, s.rand, 4);
    out.insert(out.end(), s.check.begin(), s.check.end());
}

// The header is reset first, so after a failure it holds only the fields read so far. Magic and
// version faults set `why` directly; later faults go through the reader and surface as in.why at
// the end.
int read_vxr_header(byte_reader& in, vxr_header& header, std::string& why) {
    header = vxr_header();
    char magic[4] = {};
    in.get_bytes(magic, 4);
    if (in.failed || memcmp(magic, vxr_magic, 4) != 0) {
        why = "not a Vexalon replay";
        return 0;
    }
    header.format_version = static_cast<uint16_t>(in.get_le(2));
    const unsigned format = header.format_version;
    // Each version test is guarded by !in.failed. A file too short to hold the version therefore
    // reports the reader's reason, not a made-up version number.
    if (!in.failed && (format == 1 || format == 2)) {
        why = "format version " + std::to_string(format) +
              ", an older replay format this build no longer plays";
        return 0;
    }
    if (!in.failed && format > vxr_format_version) {
        why = "format version " + std::to_string(format) + ", newer than this build reads (" +
              std::to_string(static_cast<int>(vxr_format_version)) + ")";
        return 0;
    }
    if (!in.failed && format == 0)
        in.fail_corrupt("format version 0");
    header.rules_version = static_cast<uint32_t>(in.get_le(4));
    if (!in.failed && header.rules_version == 0)
        in.fail_corrupt("rules version 0");
    header.data_hash = in.get_le(8);
    const size_t length = in.get_byte();
    if (!in.failed && (length == 0 || length > vxr_longest_build_version))
        in.fail_corrupt(
            ("a build version of " + std::to_string(length) + " bytes (1 to 64)").c_str());
    get_text(in, length, printable, "build version", header.build_version);
    header.seed = static_cast<uint32_t>(in.get_le(4));
    header.crosser_due = static_cast<uint32_t>(in.get_le(4));
    header.bonus_due = static_cast<uint32_t>(in.get_le(4));
    header.fire_due = static_cast<uint32_t>(in.get_le(4));
    header.score = static_cast<int32_t>(static_cast<uint32_t>(in.get_le(4)));
    if (!in.failed && header.score < 0)
        in.fail_corrupt(("a negative score (" + std::to_string(header.score) + ")").c_str());
    header.passes = static_cast<uint32_t>(in.get_le(4));
    header.state_hash = in.get_le(8);
    const uint8_t has_submission = in.get_byte();
    if (!in.failed && has_submission > 1)
        in.fail_corrupt(
            ("a submission flag of " + std::to_string(has_submission) + " (0 or 1)").c_str());
    // Only 0 and 1 are accepted, and the submission is read only for 1.
    header.has_submission = has_submission == 1;
    if (!in.failed && header.has_submission)
        read_submission(in, header);
    if (in.failed) {
        why = in.why;
        return 0;
    }
    return 1;
}

std::string vxr_too_large(uint64_t size) {
    return "a replay of " + std::to_string(size) + " bytes, over the cap of " +
           std::to_string(static_cast<int>(vxr_largest_file)) + " bytes";
}

// Whatever passes the caller's header holds is replaced. For example, 101 records (the start
// record plus 100 frames) give passes = 100. The size cap is checked on the finished bytes, which
// are cleared if too large.
int vxr_file_bytes(const vxr_header& header, const record_encoder& records,
                   std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    if (records.failed()) {
        why = records.why();
        return 0;
    }
    if (records.count() == 0) {
        why = "no start record";
        return 0;
    }
    vxr_header whole = header;
    whole.passes = records.count() - 1;
    if (const char* fault = vxr_header_fault(whole)) {
        why = fault;
        return 0;
    }
    put_vxr_header(out, whole);
    out.insert(out.end(), records.bytes().begin(), records.bytes().end());
    if (out.size() > vxr_largest_file) {
        why = vxr_too_large(out.size());
        out.clear();
        return 0;
    }
    return 1;
}

int open_vxr(const uint8_t* data, size_t size, vxr_header& header, size_t& records_at,
             std::string& why) {
    records_at = 0;
    // The cap is checked before any parsing. records_at stays 0 on every failure.
    if (size > vxr_largest_file) {
        why = vxr_too_large(size);
        return 0;
    }
    byte_reader in(data, size, 0);
    if (!read_vxr_header(in, header, why))
        return 0;
    records_at = in.offset();
    return 1;
}

int check_vxr(const uint8_t* data, size_t size, vxr_header& header, std::string& why) {
    size_t start = 0;
    if (!open_vxr(data, size, header, start, why))
        return 0;
    // The decoder is given the header's length as its base so that its faults name file offsets.
    // It expects passes + 1 records: the start record plus one per pass.
    record_decoder records(data + start, size - start, start, uint64_t{header.passes} + 1);
    frame_input input;
    int got = 1;
    // next returns 1 per record read; the loop ends on any other value, and only a negative one is
    // treated as a fault.
    while (got == 1)
        got = records.next(input);
    if (got < 0) {
        why = records.why();
        return 0;
    }
    return 1;
}

int read_vxr_file(const char* path, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    FILE* file = fopen(path, "rb");
    if (!file) {
        why = strerror(errno);
        return 0;
    }
    struct stat info;
    // Refusing anything other than a regular file keeps directories and pipes, whose st_size means
    // nothing here, from being read.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        fclose(file);
        why = "not a regular file";
        return 0;
    }
    if (info.st_size > vxr_largest_file) {
        fclose(file);
        why = vxr_too_large(static_cast<uint64_t>(info.st_size));
        return 0;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    // An empty file skips fread and returns empty bytes, which open_vxr then refuses as not a
    // replay.
    const size_t got = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), file);
    // A file that grew since fstat is read no further than the cap allows.
    const bool longer = fgetc(file) != EOF;
    fclose(file);
    // A short read, from a file that shrank since fstat, is refused just as a longer one is.
    if (got != bytes.size() || longer) {
        why = "cannot be read whole";
        bytes.clear();
        return 0;
    }
    return 1;
}
