// The replay file written and read back: random games and edge records come
// back record for record, headers field for field, each kind of change costs
// what the coding promises, and the encoder turns down what no reader takes.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "replay/record_coding.h"
#include "replay/vxr_file.h"
#include "vxr_support.h"

namespace {

// xorshift64: the same games on every machine, apart from the game's own
// generator.
struct test_random {
    // The generator's whole state. It must start nonzero, since these shift-xors map 0 to 0
    // forever; every seed used below is nonzero.
    uint64_t state;
    // Advances the state by three shift-xors, keeps bits 11 and up and reduces them modulo `end`,
    // so the result lies in 0..end-1. `end` must not be 0.
    uint32_t below(uint32_t end) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>((state >> 11) % end);
    }
    // True in about `chance` of 100 draws: percent(0) is never true and percent(100) always is.
    bool percent(uint32_t chance) { return below(100) < chance; }
};

// Returns a pad walk value in -1..1. A quarter of the draws give 0, a quarter exactly 1 or -1, and
// the rest a value in millionth steps; for example a draw of 1500000 gives 0.5.
float random_walk(test_random& random) {
    switch (random.below(4)) {
        case 0:
            return 0.0f;
        case 1:
            return random.percent(50) ? 1.0f : -1.0f;
        default:
            return static_cast<float>(random.below(2000001)) / 1000000.0f - 1.0f;
    }
}

// A game of `count` records in which each field changes in about
// `chance` percent of the passes.
std::vector<frame_input> random_game(uint64_t seed, uint32_t chance, int count) {
    test_random random{seed};
    std::vector<frame_input> records;
    // The start clock can lie anywhere in 32 bits, so a game that starts near the top wraps past
    // 2^32.
    frame_input input = at_clock(random.below(0xffffffffu));
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const uint32_t step =
                random.percent(chance) ? random.below(longest_clock_step_ms + 1) : 16 + (i & 1);
            input.clock += step;
        }
        // The event is drawn fresh for each record, so it is 0 unless this pass changes it; the
        // other fields keep their last value until changed.
        input.event = random.percent(chance) ? random.below(frame_event_kind_count) : 0;
        if (random.percent(chance))
            input.walk_keys = static_cast<uint8_t>(random.below(walk_all + 1));
        if (random.percent(chance))
            input.pointer_x = static_cast<int16_t>(random.below(record_picture_width));
        if (random.percent(chance))
            input.pointer_y = static_cast<int16_t>(random.below(record_picture_height));
        if (random.percent(chance))
            input.mouse_buttons = static_cast<uint8_t>(random.below(256));
        if (random.percent(chance))
            input.pad_walk_x = random_walk(random);
        if (random.percent(chance))
            input.pad_walk_y = random_walk(random);
        if (random.percent(chance))
            input.pad_buttons = static_cast<uint8_t>(random.below(256));
        records.push_back(input);
    }
    return records;
}

// Compares through record_text so that the pad walks must match bit for bit, telling -0.0 from
// 0.0. The ASSERT stops at the first record that differs and names its index.
void expect_same_records(const std::vector<frame_input>& got,
                         const std::vector<frame_input>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(record_text(got[i]), record_text(want[i])) << "record " << i;
}

struct random_case {
    const char* name;
    uint64_t seed;
    uint32_t chance;
};

// Lets googletest print the parameter by its name in messages instead of as raw bytes.
void PrintTo(const random_case& c, std::ostream* out) {
    *out << c.name;
}

class vxr_random_games : public ::testing::TestWithParam<random_case> {};

TEST_P(vxr_random_games, come_back_record_for_record) {
    const random_case& c = GetParam();
    // 4000 records: with chance 2 nearly every pass is steady, while with 100 every field is
    // redrawn on each pass.
    const std::vector<frame_input> game = random_game(c.seed, c.chance, 4000);
    const std::vector<uint8_t> file = file_of(sample_header(), game);
    std::string why;
    expect_same_records(records_of(file, why), game);
    // An empty message means the decoder reached the end without a refusal.
    EXPECT_EQ(why, "");
}

// Four seeds and change rates, from almost still to every field changing on every pass.
// case_name() is passed as googletest's name generator.
INSTANTIATE_TEST_SUITE_P(vxr, vxr_random_games,
                         ::testing::Values(random_case{"calm", 1, 2}, random_case{"busy", 2, 30},
                                           random_case{"every_field_every_pass", 3, 100},
                                           random_case{"half", 0x9e3779b97f4a7c15ull, 50}),
                         case_name());

frame_input with_walks(uint32_t clock, float x, float y) {
    frame_input input = at_clock(clock);
    input.pad_walk_x = x;
    input.pad_walk_y = y;
    return input;
}

TEST(vxr_round_trip, edge_records_come_back) {
    std::vector<frame_input> game;
    // Starts at 2^32 - 41 so that the steps after it cross the wrap.
    game.push_back(at_clock(0xffffffffu - 40));   // the clock wraps in this game
    game.push_back(at_clock(0xffffffffu - 40));   // a step of 0
    // Wraps to 59, a step of 41 + 59 = 100 ms from the start, the longest allowed.
    game.push_back(at_clock(0xffffffffu + 60u));  // the longest step, across 2^32
    // 119 - 59 = 60 ms, far from the running step of 100, so it is written out rather than coded
    // against it.
    game.push_back(at_clock(60 + 59));            // a step written out
    // -0.0 and 0.0 differ only in the sign bit, which must survive the coding.
    game.push_back(with_walks(60 + 59, -0.0f, 1.0f));
    game.push_back(with_walks(60 + 59, 0.0f, -1.0f));
    game.push_back(with_walks(60 + 60, 1.0e-45f, -1.0e-45f));  // the smallest denormals
    // The floats just inside 1 and -1 must come back without being rounded to the ends.
    game.push_back(with_walks(60 + 61, nextafterf(1.0f, 0.0f), nextafterf(-1.0f, 0.0f)));
    // Every field at its top value, then one millisecond later every field back at 0.
    frame_input corner = at_clock(200);
    corner.pointer_x = record_picture_width - 1;
    corner.pointer_y = record_picture_height - 1;
    corner.mouse_buttons = 255;
    corner.pad_buttons = 255;
    corner.walk_keys = walk_all;
    game.push_back(corner);
    corner.clock += 1;
    corner.pointer_x = 0;
    corner.pointer_y = 0;
    corner.mouse_buttons = 0;
    corner.pad_buttons = 0;
    corner.walk_keys = 0;
    game.push_back(corner);
    // Each event kind from 1 up, followed at the same clock by a record with no event, showing
    // that an event does not carry into the next pass.
    for (uint8_t event = 1; event < frame_event_kind_count; ++event) {
        frame_input input = at_clock(300 + event);
        input.event = event;
        game.push_back(input);
        game.push_back(at_clock(300 + event));  // the event is of one pass only
    }
    const std::vector<uint8_t> file = file_of(sample_header(), game);
    std::string why;
    expect_same_records(records_of(file, why), game);
    EXPECT_EQ(why, "");
}

// What one record costs after a start at clock 1000 and a first frame of 16
// ms (so the running step is 16): the design's promises.
struct cost_case {
    const char* name;
    int pointer_dx;
    int pointer_dy;
    uint32_t step;
    uint8_t event;
    uint8_t buttons;
    float walk_x;
    size_t bytes;
};

void PrintTo(const cost_case& c, std::ostream* out) {
    *out << c.name;
}

class vxr_record_cost : public ::testing::TestWithParam<cost_case> {};

// The two puts make the start record and a first frame whose 16 ms step is written out, so the
// running step is 16 when the measured record is put.
TEST_P(vxr_record_cost, is_as_promised) {
    const cost_case& c = GetParam();
    record_encoder encoder;
    frame_input input = at_clock(1000);
    input.pointer_x = 320;
    input.pointer_y = 240;
    ASSERT_EQ(encoder.put(input), 1);
    input.clock += 16;
    ASSERT_EQ(encoder.put(input), 1);
    // Only the bytes of the third record are counted.
    const size_t before = encoder.bytes().size();
    input.clock += c.step;
    // The casts keep the pointer in int16. For example, 320 - 320 and 240 + 239 take it to 0,479,
    // the far corner.
    input.pointer_x = static_cast<int16_t>(input.pointer_x + c.pointer_dx);
    input.pointer_y = static_cast<int16_t>(input.pointer_y + c.pointer_dy);
    input.event = c.event;
    input.mouse_buttons = c.buttons;
    input.pad_walk_x = c.walk_x;
    ASSERT_EQ(encoder.put(input), 1) << encoder.why();
    EXPECT_EQ(encoder.bytes().size() - before, c.bytes);
}

// Each cost is measured against the 1 byte of a plain step. A step of 15 or 17 adds nothing, and a
// step of another length adds 1. A move of 3,-2 adds 2, and a move across the whole picture adds
// 4. An event or a button adds 1, and a pad walk adds 5.
INSTANTIATE_TEST_SUITE_P(
    vxr, vxr_record_cost,
    ::testing::Values(cost_case{"nothing_but_the_same_step", 0, 0, 16, 0, 0, 0.0f, 1},
                      cost_case{"a_step_one_longer", 0, 0, 17, 0, 0, 0.0f, 1},
                      cost_case{"a_step_one_shorter", 0, 0, 15, 0, 0, 0.0f, 1},
                      cost_case{"a_step_of_another_length", 0, 0, 100, 0, 0, 0.0f, 2},
                      cost_case{"a_small_pointer_move", 3, -2, 16, 0, 0, 0.0f, 3},
                      cost_case{"a_move_across_the_picture", -320, 239, 16, 0, 0, 0.0f, 5},
                      cost_case{"an_event", 0, 0, 16, frame_event_press, 0, 0.0f, 2},
                      cost_case{"a_button", 0, 0, 16, 0, 1, 0.0f, 2},
                      cost_case{"a_pad_walk", 0, 0, 16, 0, 0, 0.5f, 6}),
    case_name());

TEST(vxr_round_trip, a_steady_game_takes_a_byte_a_pass) {
    record_encoder encoder;
    ASSERT_EQ(encoder.put(at_clock(5000)), 1);
    const size_t start = encoder.bytes().size();
    uint32_t clock = 5000;
    for (int pass = 1; pass <= 600; ++pass) {
        // pass % 3 gives 16, 16, 17 repeating, which is 49 ms every three passes.
        clock += pass % 3 == 0 ? 17 : 16;  // 60 passes a second
        ASSERT_EQ(encoder.put(at_clock(clock)), 1);
    }
    // Only the first frame's step is written out (a byte more); after it
    // the steps 16, 16, 17, 16 code as same, same, longer, shorter.
    EXPECT_EQ(encoder.bytes().size() - start, 600u + 1u);
    // The 600 passes plus the start record.
    EXPECT_EQ(encoder.count(), 601u);
}

TEST(vxr_round_trip, headers_come_back_field_for_field) {
    // A header without a submission, then names of 1 byte, of 6 bytes, and of 19 characters. The
    // 6-byte name is given with an explicit length so that its escaped last byte is kept.
    const vxr_header headers[] = {sample_header(), submitted_header("A"),
                                  submitted_header(std::string("Ann ~\x7f", 6)),
                                  submitted_header("nineteen characters")};
    for (const vxr_header& header : headers) {
        // Two records, a start and one pass, hence passes of 1 below.
        const std::vector<uint8_t> file = file_of(header, {at_clock(1), at_clock(17)});
        vxr_header got;
        std::string why;
        ASSERT_EQ(check_vxr(file.data(), file.size(), got, why), 1) << why;
        // The reader reports format 3 whatever the header passed in held.
        EXPECT_EQ(got.format_version, 3);
        EXPECT_EQ(got.rules_version, header.rules_version);
        EXPECT_EQ(got.data_hash, header.data_hash);
        EXPECT_EQ(got.build_version, header.build_version);
        EXPECT_EQ(got.seed, header.seed);
        EXPECT_EQ(got.crosser_due, header.crosser_due);
        EXPECT_EQ(got.bonus_due, header.bonus_due);
        EXPECT_EQ(got.fire_due, header.fire_due);
        EXPECT_EQ(got.score, header.score);
        EXPECT_EQ(got.passes, 1u);
        EXPECT_EQ(got.state_hash, header.state_hash);
        EXPECT_EQ(got.has_submission, header.has_submission);
        EXPECT_EQ(got.submission.name, header.submission.name);
        EXPECT_EQ(got.submission.score, header.submission.score);
        EXPECT_EQ(got.submission.rand, header.submission.rand);
        EXPECT_EQ(got.submission.check, header.submission.check);
        // The layout: 52 bytes and the version without a submission; with
        // one, its name and 41 bytes more.
        const size_t header_size = 52 + header.build_version.size() +
                                   (header.has_submission ? 41 + header.submission.name.size() : 0);
        // The records add 2 + 2 bytes: the start at clock 1 written out after a marker byte, and
        // the first step of 16, which is also written out.
        EXPECT_EQ(file.size(), header_size + 2 + 2);
    }
}

TEST(vxr_round_trip, the_header_bytes_stand_where_the_layout_puts_them) {
    const std::vector<uint8_t> file = file_of(sample_header(), {at_clock(7)});
    // 52 fixed bytes, the 5 bytes of "1.0.0" and a 2-byte start record.
    ASSERT_EQ(file.size(), 52u + 5u + 2u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VXRP");
    EXPECT_EQ(file[4], 3);
    EXPECT_EQ(file[5], 0);
    EXPECT_EQ(file[6], 1);      // rules version 1
    EXPECT_EQ(file[10], 0xef);  // the data hash, lowest byte first
    EXPECT_EQ(file[18], 5);     // the build version's length
    EXPECT_EQ(std::string(file.begin() + 19, file.begin() + 24), "1.0.0");
    // Offsets past 18 shift by the build version's length, 5 here; the seed starts at 24, right
    // after the version's last byte at 23.
    EXPECT_EQ(file[24] | file[25] << 8, 4242);  // the seed
    EXPECT_EQ(file[40] | file[41] << 8, 1230);  // the score
    EXPECT_EQ(file[44], 0);                     // no passes after the start
    // The submission flag is the last of the 52 fixed bytes (51 + 5), and the records begin right
    // after it.
    EXPECT_EQ(file[56], 0);                     // no submission
    EXPECT_EQ(file[57], record_clock_written);
    EXPECT_EQ(file[58], 7);  // the start's clock
}

struct bad_record_case {
    const char* name;
    frame_input input;
    const char* why;
};

void PrintTo(const bad_record_case& c, std::ostream* out) {
    *out << c.name;
}

// Builds a record at 1016, one 16 ms step after the start at 1000, with one field set to `value`.
// Field 0 is the clock, 1 and 2 the pointer, 3 the event, 4 the walk keys, and 5 and 6 the pad
// walks.
frame_input bad(int field, int value) {
    frame_input input = at_clock(1016);
    switch (field) {
        case 0:
            input.clock = static_cast<uint32_t>(value);
            break;
        case 1:
            input.pointer_x = static_cast<int16_t>(value);
            break;
        case 2:
            input.pointer_y = static_cast<int16_t>(value);
            break;
        case 3:
            input.event = static_cast<uint8_t>(value);
            break;
        case 4:
            input.walk_keys = static_cast<uint8_t>(value);
            break;
        case 5:
            input.pad_walk_x = static_cast<float>(value);
            break;
        default:
            // A value of 0 would be a valid walk, so for the y walk it gives NaN instead.
            input.pad_walk_y = value == 0 ? nanf("") : static_cast<float>(value);
            break;
    }
    return input;
}

class vxr_encoder_refusal : public ::testing::TestWithParam<bad_record_case> {};

TEST_P(vxr_encoder_refusal, turns_the_record_down_and_all_after_it) {
    const bad_record_case& c = GetParam();
    record_encoder encoder;
    ASSERT_EQ(encoder.put(at_clock(1000)), 1);
    const size_t size = encoder.bytes().size();
    // The refused record adds no bytes.
    EXPECT_EQ(encoder.put(c.input), 0);
    EXPECT_EQ(encoder.why(), std::string("record 1: ") + c.why);
    EXPECT_TRUE(encoder.failed());
    // Once failed, the encoder turns down even a good record, and its bytes and count stay as they
    // were after the start.
    EXPECT_EQ(encoder.put(at_clock(1016)), 0);
    EXPECT_EQ(encoder.bytes().size(), size);
    EXPECT_EQ(encoder.count(), 1u);
    std::vector<uint8_t> file;
    std::string why;
    // A failed encoder makes the file builder refuse with the encoder's own message and leave the
    // file empty.
    EXPECT_EQ(vxr_file_bytes(sample_header(), encoder, file, why), 0);
    EXPECT_EQ(why, encoder.why());
    EXPECT_TRUE(file.empty());
}

INSTANTIATE_TEST_SUITE_P(
    vxr, vxr_encoder_refusal,
    ::testing::Values(
        bad_record_case{"step_over_100", bad(0, 1101),
                        "a clock step of 101 ms, over the longest (100)"},
        bad_record_case{"clock_backwards", bad(0, 999), "the clock going backwards (by 1 ms)"},
        bad_record_case{"pointer_x_right", bad(1, 640), "pointer x 640 outside 0..639"},
        bad_record_case{"pointer_x_left", bad(1, -1), "pointer x -1 outside 0..639"},
        bad_record_case{"pointer_y_below", bad(2, 480), "pointer y 480 outside 0..479"},
        bad_record_case{"event_kind", bad(3, frame_event_kind_count),
                        "event kind 5, beyond the last (4)"},
        bad_record_case{"walk_keys", bad(4, 16), "walk keys 0x10 beyond the four directions"},
        bad_record_case{"walk_x", bad(5, 2), "a pad walk x of 2 outside -1..1"},
        bad_record_case{"walk_y_nan", bad(6, 0), "a pad walk y that is not a number"}),
    case_name());

TEST(vxr_round_trip, a_file_needs_a_sound_header_and_a_start_record) {
    std::vector<uint8_t> file;
    std::string why;
    record_encoder empty;
    // An encoder with no records has no start record to write.
    EXPECT_EQ(vxr_file_bytes(sample_header(), empty, file, why), 0);
    EXPECT_EQ(why, "no start record");
    record_encoder one;
    ASSERT_EQ(one.put(at_clock(1)), 1);
    vxr_header header = sample_header();
    // An empty build version is refused in the same way as one over 64 bytes.
    header.build_version = "";
    EXPECT_EQ(vxr_file_bytes(header, one, file, why), 0);
    EXPECT_EQ(why, "a build version of 0 or more than 64 bytes");
    header = submitted_header("Ann");
    // The submitted score must equal the header's 1230.
    header.submission.score = 10;
    EXPECT_EQ(vxr_file_bytes(header, one, file, why), 0);
    EXPECT_EQ(why, "a submitted score that is not the game's, or 0");
    // The newline is a byte that the name check turns down.
    header = submitted_header("Ann\n");
    EXPECT_EQ(vxr_file_bytes(header, one, file, why), 0);
    EXPECT_EQ(why, "a submitted name with a byte the name entry does not take");
    // None of the refusals wrote anything into the output.
    EXPECT_TRUE(file.empty());
}

}  // namespace
