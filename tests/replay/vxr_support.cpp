/*
 * Test helpers that build headers and records and carry records through a whole file. file_of puts
 * each record into a record_encoder and wraps its bytes with vxr_file_bytes. records_of reads a
 * file back through check_vxr, then open_vxr for where the records start, then a record_decoder
 * until it stops. Failures inside file_of are reported through googletest expectations, so the
 * calling test fails but goes on.
 */
#include "vxr_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "replay/record_coding.h"

std::string record_text(const frame_input& input) {
    uint32_t walk_x = 0;
    uint32_t walk_y = 0;
    // memcpy copies the floats' bits without breaking aliasing rules, so -0.0, 0.0 and each NaN
    // print differently.
    memcpy(&walk_x, &input.pad_walk_x, sizeof walk_x);
    memcpy(&walk_y, &input.pad_walk_y, sizeof walk_y);
    char text[200];
    snprintf(text, sizeof text,
             "clock %u event %u walk %u pointer %d,%d mouse %u pad 0x%08x,0x%08x buttons %u",
             input.clock, input.event, input.walk_keys, input.pointer_x, input.pointer_y,
             input.mouse_buttons, walk_x, walk_y, input.pad_buttons);
    return text;
}

vxr_header sample_header() {
    vxr_header header;
    header.rules_version = 1;
    header.data_hash = 0x0123456789abcdefull;
    header.build_version = "1.0.0";
    header.seed = 4242;
    header.crosser_due = 70000;
    header.bonus_due = 12000;
    header.fire_due = 900;
    header.score = 1230;
    header.state_hash = 0xfedcba9876543210ull;
    return header;
}

vxr_header submitted_header(const std::string& name) {
    vxr_header header = sample_header();
    header.has_submission = true;
    header.submission.name = name;
    // The submission's score is made the header's score, which vxr_file_bytes requires.
    header.submission.score = header.score;
    header.submission.rand = 999999;
    header.submission.check = "0123456789abcdef0123456789abcdef";
    return header;
}

std::vector<uint8_t> file_of(const vxr_header& header, const std::vector<frame_input>& records) {
    record_encoder encoder;
    for (const frame_input& record : records)
        EXPECT_EQ(encoder.put(record), 1) << encoder.why();
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_EQ(vxr_file_bytes(header, encoder, bytes, why), 1) << why;
    return bytes;
}

std::vector<frame_input> records_of(const std::vector<uint8_t>& file, std::string& why) {
    std::vector<frame_input> records;
    vxr_header header;
    why.clear();
    if (!check_vxr(file.data(), file.size(), header, why))
        return records;
    // check_vxr accepted it: a second reading must give the same verdict
    // and hand out the records.
    size_t start = 0;
    // open_vxr gives the offset where the records begin.
    if (!open_vxr(file.data(), file.size(), header, start, why))
        return records;
    record_decoder decoder(file.data() + start, file.size() - start, start,
                           uint64_t{header.passes} + 1);
    frame_input record;
    int got = 0;
    // next returns 1 for each record; a result below 0 is a refusal, whose message then replaces
    // the cleared why.
    while ((got = decoder.next(record)) == 1)
        records.push_back(record);
    if (got < 0)
        why = decoder.why();
    return records;
}

// The other fields keep frame_input's own defaults.
frame_input at_clock(uint32_t clock) {
    frame_input input;
    input.clock = clock;
    return input;
}
