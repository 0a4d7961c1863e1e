// The media check's rules for Ogg Vorbis music, case by case: what it takes
// and why it refuses the rest, on files built page by page.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "case_name.h"
#include "engine/media_check.h"
#include "media_files.h"

namespace {

// One row of the table: the file's bytes, the verdict check_ogg must give, and a name for the
// test.
struct ogg_case {
    const char* name;
    byte_list bytes;
    media_verdict verdict;
};

// Lets gtest print a failing row by its name instead of its byte list.
void PrintTo(const ogg_case& c, std::ostream* os) {
    *os << c.name;
}

typedef void (*ogg_change)(std::vector<ogg_page_spec>&);

// Starts from the default pages, applies one change, and serialises, so each row differs from the
// default file only by that change.
byte_list ogg_with(ogg_change change) {
    std::vector<ogg_page_spec> pages = ogg_pages();
    change(pages);
    return ogg_bytes(pages);
}

// The blocks byte goes into the new identification header as given; only the first packet of the
// first page is replaced.
void set_ident(std::vector<ogg_page_spec>& p, int channels, uint32_t rate, uint8_t blocks) {
    p[0].packets[0] = vorbis_ident(channels, rate, blocks);
}

// Files that are taken, and the pages' own rules.
std::vector<ogg_case> page_cases() {
    typedef std::vector<ogg_page_spec> pages;
    const byte_list good = ogg_bytes(ogg_pages());
    // One zero byte past the last page counts as a broken sequence, while dropping the file's last
    // byte is a bad page.
    byte_list tail = good;
    tail.push_back(0);
    // A 26-byte prefix is one short of the 27-byte fixed Ogg page header and is reported as a bad
    // signature. Flags 1, 2 and 4 are Ogg's continued, first and last marks, so 0x80 is undefined;
    // a second first mark, a last mark before the end, a second serial, swapped numbers or a
    // granule that goes back all break the sequence.
    return {
        {"stereo_22050_one_second", good, media_accepted},
        {"mono_8000", ogg_bytes(ogg_pages(1, 8000, 100)), media_accepted},
        {"rate_48000_ten_minutes", ogg_bytes(ogg_pages(2, 48000, 48000ull * 600)), media_accepted},
        {"one_sample", ogg_bytes(ogg_pages(2, 22050, 1)), media_accepted},
        {"block_sizes_64_and_8192", ogg_with([](pages& p) { set_ident(p, 2, 22050, 0xD6); }),
         media_accepted},
        {"a_page_without_a_granule", ogg_with([](pages& p) {
             // A copy of the last page goes in before it and then stands as an ordinary page with
             // no marks.
             p.insert(p.begin() + 2, p[2]);
             p[2].flags = 0;
             // All ones is Ogg's no-granule value, which must not count as the granule going back.
             p[2].granule = ~0ull;
             // The original, now fourth, is renumbered so the sequence stays unbroken; the copy
             // keeps number 2.
             p[3].sequence = 3;
         }),
         media_accepted},

        {"empty", {}, ogg_bad_signature},
        {"wav", pcm_wav(2, 22050, 16, 100), ogg_bad_signature},
        {"header_of_26_bytes", byte_list(good.begin(), good.begin() + 26), ogg_bad_signature},
        {"first_page_without_a_packet", ogg_with([](pages& p) { p[0].packets.clear(); }),
         ogg_not_vorbis},

        {"version_1", ogg_with([](pages& p) { p[2].version = 1; }), ogg_bad_page},
        {"unknown_flag", ogg_with([](pages& p) { p[2].flags |= 0x80; }), ogg_bad_page},
        {"lacing_past_the_end", ogg_with([](pages& p) {
             // Two full segments promise 510 body bytes, running past the end.
             p[2].lacing = {255, 255};
         }),
         ogg_bad_page},
        {"cut_in_the_last_page", byte_list(good.begin(), good.end() - 1), ogg_bad_page},
        {"cut_in_a_header", byte_list(good.begin(), good.begin() + 58 + 20), ogg_bad_page},
        {"a_byte_after_the_last_page", tail, ogg_bad_sequence},

        {"bad_checksum_first", ogg_with([](pages& p) { p[0].bad_checksum = true; }),
         ogg_bad_checksum},
        {"bad_checksum_last", ogg_with([](pages& p) { p[2].bad_checksum = true; }),
         ogg_bad_checksum},

        {"two_streams", ogg_with([](pages& p) { p[1].serial = 7; }), ogg_bad_sequence},
        {"pages_out_of_order", ogg_with([](pages& p) { std::swap(p[1].sequence, p[2].sequence); }),
         ogg_bad_sequence},
        {"first_page_numbered_1", ogg_with([](pages& p) {
             // Order is kept, but the first page must carry number 0.
             for (ogg_page_spec& page : p)
                 page.sequence += 1;
         }),
         ogg_bad_sequence},
        {"no_first_mark", ogg_with([](pages& p) { p[0].flags = 0; }), ogg_bad_sequence},
        {"a_second_first_mark", ogg_with([](pages& p) { p[1].flags = 2; }), ogg_bad_sequence},
        {"no_last_mark", ogg_with([](pages& p) { p[2].flags = 0; }), ogg_bad_sequence},
        {"a_page_after_the_last_mark", ogg_with([](pages& p) { p[1].flags = 4; }),
         ogg_bad_sequence},
        {"granule_going_back", ogg_with([](pages& p) { p[1].granule = 30000; }), ogg_bad_sequence},
    };
}

// The Vorbis headers and the length.
std::vector<ogg_case> header_cases() {
    typedef std::vector<ogg_page_spec> pages;
    // In the first packet, byte 0 is the Vorbis packet type (1 for identification), bytes 1 to 6
    // the word, byte 7 the low byte of the version, and the last of its 30 bytes the framing bit.
    // Channels 1 and 2 and rates 8000 to 48000 pass; 0, 3, 7999 and 48001 do not. Six bytes cannot
    // hold a comment's type byte and six-letter word. 22050 × 600 + 1 = 13230001 samples is one
    // past ten minutes.
    return {
        {"first_page_continued", ogg_with([](pages& p) { p[0].flags |= 1; }), ogg_not_vorbis},
        {"first_granule_not_0", ogg_with([](pages& p) { p[0].granule = 5; }), ogg_not_vorbis},
        {"first_packet_audio", ogg_with([](pages& p) { p[0].packets[0][0] = 0; }), ogg_not_vorbis},
        {"first_packet_not_vorbis", ogg_with([](pages& p) { p[0].packets[0][1] = 'V'; }),
         ogg_not_vorbis},
        {"vorbis_version_1", ogg_with([](pages& p) { p[0].packets[0][7] = 1; }), ogg_not_vorbis},
        {"ident_of_29_bytes", ogg_with([](pages& p) { p[0].packets[0].pop_back(); }),
         ogg_not_vorbis},
        {"ident_of_31_bytes", ogg_with([](pages& p) { p[0].packets[0].push_back(1); }),
         ogg_not_vorbis},
        {"ident_in_two_segments", ogg_with([](pages& p) {
             // 10 + 20 keeps the 30 bytes, but each lacing value under 255 ends a packet, so the
             // first packet is only 10 bytes long.
             p[0].lacing = {10, 20};
         }),
         ogg_not_vorbis},
        {"no_framing_bit", ogg_with([](pages& p) { p[0].packets[0][29] = 0; }), ogg_not_vorbis},
        {"no_channels", ogg_with([](pages& p) { set_ident(p, 0, 22050, 0xB8); }), ogg_bad_channels},
        {"three_channels", ogg_with([](pages& p) { set_ident(p, 3, 22050, 0xB8); }),
         ogg_bad_channels},
        {"rate_7999", ogg_with([](pages& p) { set_ident(p, 2, 7999, 0xB8); }), ogg_bad_rate},
        {"rate_48001", ogg_with([](pages& p) { set_ident(p, 2, 48001, 0xB8); }), ogg_bad_rate},
        {"short_block_32", ogg_with([](pages& p) { set_ident(p, 2, 22050, 0xB5); }),
         ogg_bad_block_sizes},
        {"long_block_16384", ogg_with([](pages& p) { set_ident(p, 2, 22050, 0xE8); }),
         ogg_bad_block_sizes},
        {"short_block_over_long", ogg_with([](pages& p) { set_ident(p, 2, 22050, 0x89); }),
         ogg_bad_block_sizes},

        {"comment_replaced_by_setup", ogg_with([](pages& p) { p[1].packets[0][0] = 5; }),
         ogg_no_comment},
        {"comment_continued", ogg_with([](pages& p) { p[1].flags = 1; }), ogg_no_comment},
        {"comment_of_6_bytes", ogg_with([](pages& p) { p[1].packets = {byte_list(6, 3)}; }),
         ogg_no_comment},
        {"only_the_first_page", ogg_with([](pages& p) {
             // Cut to the first page, then marked both first and last (2 | 4) with granule 0, so
             // the page rules hold and the missing comment header is what gets reported.
             p.resize(1);
             p[0].flags = 2 | 4;
             p[0].granule = 0;
         }),
         ogg_no_comment},

        {"no_samples", ogg_with([](pages& p) { p[2].granule = 0; }), ogg_bad_length},
        {"ten_minutes_and_a_sample", ogg_bytes(ogg_pages(2, 22050, 22050ull * 600 + 1)),
         ogg_bad_length},
        {"granule_of_all_ones_but_one",
         ogg_with([](pages& p) { p[2].granule = 0xFFFFFFFFFFFFFFFEull; }), ogg_bad_length},
    };
}

std::vector<ogg_case> ogg_cases() {
    std::vector<ogg_case> cases = page_cases();
    const std::vector<ogg_case> more = header_cases();
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

class ogg_rule_test : public ::testing::TestWithParam<ogg_case> {};

TEST_P(ogg_rule_test, gives_its_verdict) {
    const ogg_case& c = GetParam();
    // For the empty row data() may be null with size 0; the verdict must still be a bad signature.
    EXPECT_EQ(check_ogg(c.bytes.data(), c.bytes.size()), c.verdict) << c.name;
}

// Each row becomes its own test, named through case_name().
INSTANTIATE_TEST_SUITE_P(cases, ogg_rule_test, ::testing::ValuesIn(ogg_cases()), case_name());

TEST(ogg_check_test, every_hostile_music_file_is_refused) {
    // Any refusal will do here; only acceptance fails.
    for (const hostile_file& f : hostile_music())
        EXPECT_NE(check_ogg(f.bytes.data(), f.bytes.size()), media_accepted) << f.name;
}

TEST(ogg_check_test, null_input_is_refused) {
    // The nonzero length shows the null pointer itself is what gets refused, not an empty size.
    EXPECT_EQ(check_ogg(nullptr, 100), ogg_bad_signature);
}

// Every prefix of a valid file is refused, and none is read past its end
// (the sanitizer build would see it).
TEST(ogg_check_test, every_cut_of_a_valid_file_is_refused) {
    const byte_list ogg = ogg_bytes(ogg_pages());
    ASSERT_EQ(check_ogg(ogg.data(), ogg.size()), media_accepted);
    // n stops short of the full size, so the empty prefix is tried and the whole file is not.
    for (size_t n = 0; n < ogg.size(); ++n) {
        byte_list part(ogg.begin(), ogg.begin() + n);
        EXPECT_NE(check_ogg(part.data(), part.size()), media_accepted) << n;
    }
}

// Any single byte changed anywhere is caught, by a checksum at the least.
TEST(ogg_check_test, every_changed_byte_is_refused) {
    const byte_list ogg = ogg_bytes(ogg_pages());
    for (size_t at = 0; at < ogg.size(); ++at) {
        byte_list changed = ogg;
        // XOR with 0x21 flips two bits, so the byte always differs from its original.
        changed[at] ^= 0x21;
        EXPECT_NE(check_ogg(changed.data(), changed.size()), media_accepted) << at;
    }
}

}  // namespace
