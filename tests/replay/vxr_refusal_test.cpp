// Replay files the reader refuses, each with its one line and the byte it
// is about: another kind of file or format, every field of the header out
// of range, every impossible record, too few or too many records, a file cut
// anywhere, and files over the cap.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "replay/record_coding.h"
#include "replay/vxr_file.h"
#include "vxr_support.h"

namespace {

using patch = std::pair<size_t, std::vector<uint8_t>>;

// The sample header is 57 bytes with build "1.0.0" and no submission; with
// the submission of "Ann" the records begin at 101: its name length is at
// 57, the name at 58, the score at 61, rand at 65 and the check at 69.
const size_t plain_records_at = 57;
// The submission adds 44 bytes: the name length, three name bytes, four for the score, four for
// rand and 32 check bytes from 69 to 100.
const size_t submitted_records_at = 101;

// One refused file, described as changes to a valid one, together with the exact message check_vxr
// must give for it.
struct refusal_case {
    const char* name;
    bool submitted;
    std::vector<patch> patches;    // written over the header
    std::vector<uint8_t> records;  // after the header
    // The count of frame records after the start record that the header promises; a file with more
    // or fewer is refused.
    uint32_t passes;
    const char* why;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const refusal_case& c, std::ostream* out) {
    *out << c.name;
}

// The start record at clock 7: the flags (clock written out) and the clock.
const std::vector<uint8_t> start = {record_clock_written, 7};

// Builds the valid header of the chosen kind, writes it out, overwrites the patched bytes in place
// and appends the records. Patches never change the header's length, and they are applied in
// order, so a later patch wins over an earlier one at the same byte.
std::vector<uint8_t> file_for(const refusal_case& c) {
    vxr_header header = c.submitted ? submitted_header("Ann") : sample_header();
    // passes goes into the header before it is written, so a case sets it through this field
    // rather than through a patch.
    header.passes = c.passes;
    std::vector<uint8_t> bytes;
    put_vxr_header(bytes, header);
    // Every patch offset and every byte number in the expected messages assumes a 57- or 101-byte
    // header; if the layout changed size, this check fails before the cases mislead.
    EXPECT_EQ(bytes.size(), c.submitted ? submitted_records_at : plain_records_at);
    for (const patch& p : c.patches) {
        EXPECT_LE(p.first + p.second.size(), bytes.size());
        std::copy(p.second.begin(), p.second.end(), bytes.begin() + p.first);
    }
    bytes.insert(bytes.end(), c.records.begin(), c.records.end());
    return bytes;
}

// Turns the checker's verdict into one string, with "accepted" for a file that passes, so one
// string comparison covers both outcomes; the decoded header is thrown away.
std::string refusal(const std::vector<uint8_t>& bytes) {
    vxr_header header;
    std::string why;
    return check_vxr(bytes.data(), bytes.size(), header, why) ? "accepted" : why;
}

class vxr_refusal : public ::testing::TestWithParam<refusal_case> {};

// Each case must give its exact message, byte number included, so a check that moves to another
// field or offset fails here.
TEST_P(vxr_refusal, names_the_fault_and_its_byte) {
    const refusal_case& c = GetParam();
    EXPECT_EQ(refusal(file_for(c)), c.why);
}

// Headers: the valid start record follows, so only the header is at fault.
INSTANTIATE_TEST_SUITE_P(
    header, vxr_refusal,
    ::testing::Values(
        refusal_case{
            "another_magic", false, {{0, {'V', 'X', 'R', 'Q'}}}, start, 0, "not a Vexalon replay"},
        refusal_case{"format_1",
                     false,
                     {{4, {1, 0}}},
                     start,
                     0,
                     "format version 1, an older replay format this build no longer plays"},
        refusal_case{"format_2",
                     false,
                     {{4, {2, 0}}},
                     start,
                     0,
                     "format version 2, an older replay format this build no longer plays"},
        refusal_case{"format_4",
                     false,
                     {{4, {4, 0}}},
                     start,
                     0,
                     "format version 4, newer than this build reads (3)"},
        refusal_case{"format_65535",
                     false,
                     {{4, {0xff, 0xff}}},
                     start,
                     0,
                     "format version 65535, newer than this build reads (3)"},
        refusal_case{
            "format_0", false, {{4, {0, 0}}}, start, 0, "corrupt at byte 4: format version 0"},
        refusal_case{
            "rules_0", false, {{6, {0, 0, 0, 0}}}, start, 0, "corrupt at byte 6: rules version 0"},
        refusal_case{"build_of_0_bytes",
                     false,
                     {{18, {0}}},
                     start,
                     0,
                     "corrupt at byte 18: a build version of 0 bytes (1 to 64)"},
        refusal_case{"build_of_65_bytes",
                     false,
                     {{18, {65}}},
                     start,
                     0,
                     "corrupt at byte 18: a build version of 65 bytes (1 to 64)"},
        refusal_case{"build_with_a_bell",
                     false,
                     {{21, {7}}},
                     start,
                     0,
                     "corrupt at byte 21: a byte 0x07 in the build version"},
        refusal_case{"build_with_delete",
                     false,
                     {{23, {0x7f}}},
                     start,
                     0,
                     "corrupt at byte 23: a byte 0x7f in the build version"},
        refusal_case{"negative_score",
                     false,
                     {{40, {0xf6, 0xff, 0xff, 0xff}}},
                     start,
                     0,
                     "corrupt at byte 40: a negative score (-10)"},
        refusal_case{"submission_flag_2",
                     false,
                     {{56, {2}}},
                     start,
                     0,
                     "corrupt at byte 56: a submission flag of 2 (0 or 1)"},
        refusal_case{"name_of_0_bytes",
                     true,
                     {{57, {0}}},
                     start,
                     0,
                     "corrupt at byte 57: a submitted name of 0 bytes (1 to 19)"},
        refusal_case{"name_of_20_bytes",
                     true,
                     {{57, {20}}},
                     start,
                     0,
                     "corrupt at byte 57: a submitted name of 20 bytes (1 to 19)"},
        refusal_case{"name_with_a_line_feed",
                     true,
                     {{59, {'\n'}}},
                     start,
                     0,
                     "corrupt at byte 59: a byte 0x0a in the submitted name"},
        refusal_case{"name_with_byte_128",
                     true,
                     {{60, {0x80}}},
                     start,
                     0,
                     "corrupt at byte 60: a byte 0x80 in the submitted name"},
        refusal_case{"submitted_score_not_the_games",
                     true,
                     {{61, {10, 0, 0, 0}}},
                     start,
                     0,
                     "corrupt at byte 61: a submitted score of 10, the game ended with 1230"},
        refusal_case{"submitted_score_0",
                     true,
                     {{40, {0, 0, 0, 0}}, {61, {0, 0, 0, 0}}},
                     start,
                     0,
                     "corrupt at byte 61: a submitted score of 0"},
        refusal_case{"rand_over_999999",
                     true,
                     {{65, {0x40, 0x42, 0x0f, 0}}},
                     start,
                     0,
                     "corrupt at byte 65: a submitted rand of 1000000 (0 to 999999)"},
        refusal_case{"check_in_upper_case",
                     true,
                     {{70, {'A'}}},
                     start,
                     0,
                     "corrupt at byte 70: a byte 0x41 in the check value (lower-case hex only)"},
        refusal_case{"check_with_a_space",
                     true,
                     {{100, {' '}}},
                     start,
                     0,
                     "corrupt at byte 100: a byte 0x20 in the check value (lower-case hex only)"}),
    case_name());

// Records after the 57-byte header: the start at 57 and 58, the first frame
// record's flags at 59.
INSTANTIATE_TEST_SUITE_P(
    record, vxr_refusal,
    ::testing::Values(
        refusal_case{"no_record_at_all", false, {}, {}, 0, "truncated at byte 57"},
        refusal_case{"start_without_its_clock",
                     false,
                     {},
                     {0},
                     0,
                     "corrupt at byte 57: the start record without its clock"},
        refusal_case{"start_clock_over_32_bits",
                     false,
                     {},
                     {3, 0x80, 0x80, 0x80, 0x80, 0x10},
                     0,
                     "corrupt at byte 58: a clock wider than 32 bits"},
        refusal_case{"a_number_with_a_needless_byte",
                     false,
                     {},
                     {3, 0x87, 0},
                     0,
                     "corrupt at byte 58: a number with needless bytes"},
        refusal_case{"a_number_of_eleven_bytes",
                     false,
                     {},
                     {3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1},
                     0,
                     "corrupt at byte 58: a number wider than 64 bits"},
        refusal_case{"a_number_cut", false, {}, {3, 0x87}, 0, "truncated at byte 59"},
        refusal_case{"a_written_step_over_100",
                     false,
                     {},
                     {3, 7, 3, 101},
                     1,
                     "corrupt at byte 60: a clock step of 101 ms, over the longest (100)"},
        refusal_case{"the_clock_going_backwards",
                     false,
                     {},
                     {3, 7, 3, 0xfb, 0xff, 0xff, 0xff, 0x0f},
                     1,
                     "corrupt at byte 60: the clock going backwards (by 5 ms)"},
        refusal_case{"a_step_over_32_bits",
                     false,
                     {},
                     {3, 7, 3, 0x80, 0x80, 0x80, 0x80, 0x10},
                     1,
                     "corrupt at byte 60: a clock step wider than 32 bits"},
        refusal_case{"a_shorter_step_than_0",
                     false,
                     {},
                     {3, 7, record_clock_shorter},
                     1,
                     "corrupt at byte 59: the clock going backwards (by 1 ms)"},
        refusal_case{"a_longer_step_than_100",
                     false,
                     {},
                     {3, 7, 3, 100, record_clock_longer},
                     2,
                     "corrupt at byte 61: a clock step of 101 ms, over the longest (100)"},
        refusal_case{"a_written_step_the_flags_code",
                     false,
                     {},
                     {3, 7, 3, 16, 3, 17},
                     2,
                     "corrupt at byte 62: a clock step written out that the flags byte codes"},
        refusal_case{"an_event_of_kind_none",
                     false,
                     {},
                     {3, 7, record_has_event, 0},
                     1,
                     "corrupt at byte 60: an event of kind 0 (none) marked present"},
        refusal_case{"an_event_of_kind_5",
                     false,
                     {},
                     {3, 7, record_has_event, 5},
                     1,
                     "corrupt at byte 60: event kind 5, beyond the last (4)"},
        refusal_case{"walk_keys_beyond_the_four",
                     false,
                     {},
                     {3, 7, record_new_walk_keys, 0x10},
                     1,
                     "corrupt at byte 60: walk keys 0x10 beyond the four directions"},
        refusal_case{"walk_keys_unchanged",
                     false,
                     {},
                     {3, 7, record_new_walk_keys, 0},
                     1,
                     "corrupt at byte 60: walk keys marked new but unchanged"},
        refusal_case{"pointer_left_of_the_picture",
                     false,
                     {},
                     {3, 7, record_new_pointer_x, 1},
                     1,
                     "corrupt at byte 60: pointer x -1 outside 0..639"},
        refusal_case{"pointer_below_the_picture",
                     false,
                     {},
                     {3 | record_new_pointer_y, 7, 0xbe, 0x07, record_new_pointer_y, 2},
                     1,
                     "corrupt at byte 62: pointer y 480 outside 0..479"},
        refusal_case{"pointer_unchanged",
                     false,
                     {},
                     {3, 7, record_new_pointer_x, 0},
                     1,
                     "corrupt at byte 60: pointer x marked new but unchanged"},
        refusal_case{"a_pointer_step_wider_than_the_picture",
                     false,
                     {},
                     {3, 7, record_new_pointer_x, 0x80, 0x80, 0x10},
                     1,
                     "corrupt at byte 60: a pointer x step of 131072, wider than the picture"},
        refusal_case{"mouse_buttons_unchanged",
                     false,
                     {},
                     {3, 7, record_new_mouse_buttons, 0},
                     1,
                     "corrupt at byte 60: mouse buttons marked new but unchanged"},
        refusal_case{"an_empty_pad_byte",
                     false,
                     {},
                     {3, 7, record_has_pad, 0},
                     1,
                     "corrupt at byte 60: an empty pad byte"},
        refusal_case{"unknown_pad_bits",
                     false,
                     {},
                     {3, 7, record_has_pad, 0x09, 0, 0, 0, 0},
                     1,
                     "corrupt at byte 60: unknown pad bits 0x08"},
        refusal_case{"a_walk_that_is_not_a_number",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_walk_x, 0, 0, 0xc0, 0x7f},
                     1,
                     "corrupt at byte 61: a pad walk x that is not a number"},
        refusal_case{"a_walk_of_one_and_a_half",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_walk_x, 0, 0, 0xc0, 0x3f},
                     1,
                     "corrupt at byte 61: a pad walk x of 1.5 outside -1..1"},
        refusal_case{"an_endless_walk",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_walk_y, 0, 0, 0x80, 0xff},
                     1,
                     "corrupt at byte 61: a pad walk y of -inf outside -1..1"},
        refusal_case{"a_walk_unchanged",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_walk_x, 0, 0, 0, 0},
                     1,
                     "corrupt at byte 61: pad walk x marked new but unchanged"},
        refusal_case{"pad_buttons_unchanged",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_buttons, 0},
                     1,
                     "corrupt at byte 61: pad buttons marked new but unchanged"},
        refusal_case{"a_pad_record_cut",
                     false,
                     {},
                     {3, 7, record_has_pad, record_pad_walk_x, 0, 0},
                     1,
                     "truncated at byte 63"},
        refusal_case{"a_record_more_than_the_passes",
                     false,
                     {},
                     {3, 7, 0, 0},
                     1,
                     "corrupt at byte 60: bytes after the last record"},
        refusal_case{"a_byte_after_the_start",
                     false,
                     {},
                     {3, 7, 0},
                     0,
                     "corrupt at byte 59: bytes after the last record"},
        refusal_case{
            "a_record_less_than_the_passes", false, {}, {3, 7, 0}, 2, "truncated at byte 60"},
        refusal_case{
            "passes_beyond_the_file", false, {}, {3, 7, 0, 0}, 0xffffffffu, "truncated at byte 61"},
        refusal_case{"records_after_a_submission",
                     true,
                     {},
                     {3, 7, record_has_event, 9},
                     1,
                     "corrupt at byte 104: event kind 9, beyond the last (4)"}),
    case_name());

// The files with no patch must pass, so each refusal above comes from its own patch or records and
// not from the base file.
TEST(vxr_refusal_cases, the_unpatched_files_are_accepted) {
    EXPECT_EQ(refusal(file_for(refusal_case{"plain", false, {}, start, 0, ""})), "accepted");
    // The start record alone with passes 0 is a whole file, with or without a submission.
    EXPECT_EQ(refusal(file_for(refusal_case{"submitted", true, {}, start, 0, ""})), "accepted");
    // The records the cases spoil, written as they should be.
    EXPECT_EQ(refusal(file_for(refusal_case{"frames", false, {}, {3, 7, 3, 100, 0, 2, 1}, 4, ""})),
              "accepted");
}

// Cuts every valid file at each length from empty to one byte short, so no cut is accepted or
// given another message.
TEST(vxr_refusal_cases, every_cut_is_named_by_where_the_file_ends) {
    std::vector<frame_input> game;
    for (uint32_t pass = 0; pass < 30; ++pass) {
        // Clocks step by 16 from 1000, pointer x runs from 0 to 580 inside 0..639, the walk
        // alternates and every fifth pass presses, so the records use several fields and cuts land
        // inside many of them.
        frame_input input = at_clock(1000 + 16 * pass);
        input.pointer_x = static_cast<int16_t>(pass * 20);
        input.pad_walk_x = pass % 2 ? 0.5f : -0.25f;
        input.event = pass % 5 == 0 ? frame_event_press : frame_event_none;
        game.push_back(input);
    }
    // The file is submitted, so the cuts also fall inside the name, score, rand and check fields.
    const std::vector<uint8_t> whole = file_of(submitted_header("Ann"), game);
    ASSERT_EQ(refusal(whole), "accepted");
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        // Fewer than 4 bytes cannot hold the magic, so they read as another kind of file; from 4
        // on, the message names the cut length itself, which is the first missing byte, e.g. a
        // 60-byte prefix gives "truncated at byte 60".
        const std::string want =
            cut < 4 ? "not a Vexalon replay" : "truncated at byte " + std::to_string(cut);
        ASSERT_EQ(refusal(part), want) << "cut at " << cut;
    }
}

// The file is padded with zeros to one byte over vxr_largest_file, which the message shows is
// 1048576, and it is refused by size before any field is read.
TEST(vxr_refusal_cases, a_file_over_the_cap_is_refused_before_reading) {
    std::vector<uint8_t> bytes = file_of(sample_header(), {at_clock(1)});
    bytes.resize(vxr_largest_file + 1, 0);
    EXPECT_EQ(refusal(bytes), "a replay of 1048577 bytes, over the cap of 1048576 bytes");
    // The decoder on its own refuses at its first record, whatever the bytes.
    record_decoder decoder(bytes.data() + 57, bytes.size() - 57, 57, 1);
    frame_input input;
    EXPECT_EQ(decoder.next(input), -1);
    EXPECT_EQ(decoder.why(), "a replay of 1048577 bytes, over the cap of 1048576 bytes");
    // A refusal sticks, so later calls return -1 again without decoding, and count stays 0 because
    // no record was decoded.
    EXPECT_EQ(decoder.next(input), -1);
    EXPECT_EQ(decoder.count(), 0u);
}

// next returns 1 for each decoded record, 0 once all are read and -1 on a refusal, and both the
// end and a refusal hold on later calls.
TEST(vxr_refusal_cases, the_decoder_stays_refused_and_stays_ended) {
    const std::vector<uint8_t> good = {3, 7, 0, 0};
    // Here the last argument counts the start record too: four bytes give three records, the start
    // (3, 7) and two frames of flags 0.
    record_decoder ending(good.data(), good.size(), 57, 3);
    frame_input input;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ending.next(input), 1);
    EXPECT_EQ(ending.next(input), 0);
    EXPECT_EQ(ending.next(input), 0);
    EXPECT_EQ(ending.count(), 3u);

    // A shorter step right after the start would put the clock before 7, so it is refused at byte
    // 59 (57 plus its index 2) once the start record has been counted.
    const std::vector<uint8_t> bad = {3, 7, record_clock_shorter, 0};
    record_decoder refusing(bad.data(), bad.size(), 57, 3);
    EXPECT_EQ(refusing.next(input), 1);
    EXPECT_EQ(refusing.next(input), -1);
    EXPECT_EQ(refusing.why(), "corrupt at byte 59: the clock going backwards (by 1 ms)");
    EXPECT_EQ(refusing.next(input), -1);
    // count keeps only the records decoded before the refusal.
    EXPECT_EQ(refusing.count(), 1u);
}

// Reads a replay file back whole, then checks the refusals that come before any decoding: over the
// cap, missing, and not a regular file.
TEST(vxr_refusal_cases, files_on_disk_are_read_whole_up_to_the_cap) {
    const std::vector<uint8_t> file = file_of(sample_header(), {at_clock(1), at_clock(2)});
    const char* path = "vxr_refusal_test.vxr";
    FILE* out = fopen(path, "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(fwrite(file.data(), 1, file.size(), out), file.size());
    ASSERT_EQ(fclose(out), 0);
    std::vector<uint8_t> bytes;
    std::string why;
    // read_vxr_file returns 1 with the file's bytes on success, and 0 with the reason in why on
    // failure.
    ASSERT_EQ(read_vxr_file(path, bytes, why), 1) << why;
    EXPECT_EQ(bytes, file);

    // A file one byte over the cap: refused by its size, without reading it.
    ASSERT_EQ(truncate(path, vxr_largest_file + 1), 0);
    EXPECT_EQ(read_vxr_file(path, bytes, why), 0);
    EXPECT_EQ(why, "a replay of 1048577 bytes, over the cap of 1048576 bytes");
    // bytes held the earlier file, so an empty result shows a refusal clears the output rather
    // than leaving old contents in it.
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(unlink(path), 0);

    // With the file removed, why carries the system's text for a missing file.
    EXPECT_EQ(read_vxr_file(path, bytes, why), 0);
    EXPECT_EQ(why, "No such file or directory");
    // The current directory opens by name but is refused as not a regular file.
    EXPECT_EQ(read_vxr_file(".", bytes, why), 0);
    EXPECT_EQ(why, "not a regular file");
}

}  // namespace
