// Fuzzes the replay file reader of format 3: arbitrary bytes as a replay.
// Every refusal must be one line of the reader's forms naming a byte inside
// the file (a truncation: its very end); the whole-file check and a reading
// record by record must agree on the verdict and the line; and a file that
// is accepted must come out byte for byte the same when its header and
// records are written again, as the coding has one form for everything.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "replay/record_coding.h"
#include "replay/vxr_file.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// The offset N of "corrupt at byte N: ..." or "truncated at byte N", or -1.
long named_byte(const std::string& why) {
    const char* const forms[2] = {"corrupt at byte ", "truncated at byte "};
    for (const char* form : forms) {
        if (starts_with(why, form))
            return strtol(why.c_str() + strlen(form), nullptr, 10);
    }
    return -1;
}

void check_refusal(const std::string& why, size_t size) {
    if (why.empty() || why.find('\n') != std::string::npos)
        abort();  // a refusal is one line, never none
    const long at = named_byte(why);
    if (starts_with(why, "truncated at byte ") && at != static_cast<long>(size))
        abort();  // a file cut short is cut at its end
    if (starts_with(why, "corrupt at byte ") && (at < 0 || at >= static_cast<long>(size)))
        abort();  // the byte at fault is in the file
    if (at < 0 && why != "not a Vexalon replay" && !starts_with(why, "format version ") &&
        !starts_with(why, "a replay of "))
        abort();  // no other forms
}

// Reads the file the way a player of replays does: the header, then one
// record at a time, each as it comes. Every record goes into `again`, so the
// caller can write the file anew. 1 when sound; 0 with the line in `why`.
int decode_vxr(const uint8_t* data, size_t size, vxr_header& header, record_encoder& again,
               std::string& why) {
    size_t start = 0;
    if (!open_vxr(data, size, header, start, why))
        return 0;
    record_decoder records(data + start, size - start, start, uint64_t{header.passes} + 1);
    frame_input input;
    int got = 0;
    while ((got = records.next(input)) == 1) {
        if (!again.put(input))
            abort();  // a record the decoder gave out is one the encoder takes
    }
    if (got < 0) {
        why = records.why();
        return 0;
    }
    if (records.count() != uint64_t{header.passes} + 1)
        abort();
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxr_header checked;
    std::string checked_why;
    const int sound = check_vxr(data, size, checked, checked_why);

    vxr_header header;
    record_encoder again;
    std::string why;
    if (decode_vxr(data, size, header, again, why) != sound)
        abort();  // both readings give one verdict
    if (!sound) {
        check_refusal(checked_why, size);
        if (why != checked_why)
            abort();
        return 0;
    }
    std::vector<uint8_t> written;
    if (!vxr_file_bytes(header, again, written, why))
        abort();  // what was read can be written
    if (written.size() != size || memcmp(written.data(), data, size) != 0)
        abort();  // and it is written as it was
    return 0;
}
