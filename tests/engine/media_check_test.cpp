// The media check: a table of BMP and WAV cases for every rule, accepted and
// refused, and inputs cut short or missing.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/media_check.h"
#include "media_files.h"

namespace {

// ---- BMP table --------------------------------------------------------------

struct bmp_case {
    // The row's label, printed by PrintTo.
    const char* name;
    // The file to build, as a spec; bmp_bytes turns it into bytes in the test body.
    bmp_spec spec;
    // The verdict expected; each refused row breaks one rule, and the verdict names which.
    media_verdict verdict;
    // Lets a row change one byte the spec has no field for; not_bm sets byte 1 to 'A', so the file
    // no longer starts with the two letters B M.
    int edit_at = -1;  // a byte changed after building, when not -1
    // Written only when edit_at is not -1.
    uint8_t edit_value = 0;
};

// Gives the gtest output the row's name rather than the raw spec.
void PrintTo(const bmp_case& c, std::ostream* os) {
    *os << c.name;
}

// Each row starts from bmp_with at a depth, and a lambda changes the spec from there. The rows are
// grouped by the rule they exercise, with the accepted rows first marking the edges that must
// still pass.
const bmp_case bmp_cases[] = {
    // What passes: each depth, both header kinds with masks, the limits.
    {"eight_bits", bmp_with(8), media_accepted},
    {"eight_bits_count_0_means_256", bmp_with(8, [](bmp_spec& s) { s.colours_used = 0; }),
     media_accepted},
    {"eight_bits_16_colours_highest_index",
     bmp_with(8,
              [](bmp_spec& s) {
                  // 15 is the highest index a 16-colour palette holds, so filling every pixel with
                  // it must pass.
                  s.colours_used = 16;
                  s.fill = 15;
              }),
     media_accepted},
    {"four_bits", bmp_with(4, [](bmp_spec& s) { s.fill = 0xF0; }), media_accepted},
    {"four_bits_count_0_means_16",
     bmp_with(4,
              [](bmp_spec& s) {
                  // A count of 0 must mean the full 16 entries at 4 bits.
                  s.colours_used = 0;
                  // 0xFF puts index 15 in both nibbles of every byte, which fits only if the
                  // palette has all 16 entries.
                  s.fill = 0xFF;
              }),
     media_accepted},
    {"one_bit", bmp_with(1, [](bmp_spec& s) { s.fill = 0xAA; }), media_accepted},
    {"sixteen_bits", bmp_with(16), media_accepted},
    {"sixteen_bits_565_bitfields",
     bmp_with(16,
              [](bmp_spec& s) {
                  // Compression 3 is the BMP bit-field method, where three colour masks follow the
                  // header.
                  s.compression = 3;
                  // 5-6-5 masks: contiguous runs that cover the 16 bits without overlap.
                  s.masks = {0xF800, 0x07E0, 0x001F};
              }),
     media_accepted},
    {"twenty_four_bits", bmp_with(24), media_accepted},
    {"twenty_four_bits_gap_before_pixels", bmp_with(24, [](bmp_spec& s) { s.gap = 6; }),
     media_accepted},
    {"thirty_two_bits", bmp_with(32), media_accepted},
    {"thirty_two_bits_bitfields",
     bmp_with(32,
              [](bmp_spec& s) {
                  // Bit fields at 32 bits with one byte per channel.
                  s.compression = 3;
                  s.masks = {0xFF0000, 0xFF00, 0xFF};
              }),
     media_accepted},
    {"v4_header_24_bits", bmp_with(24, [](bmp_spec& s) { s.header_size = 108; }), media_accepted},
    {"v5_header_32_bit_bitfields",
     bmp_with(32,
              [](bmp_spec& s) {
                  // A 124-byte (version 5) header carries the masks itself.
                  s.header_size = 124;
                  s.compression = 3;
                  // Red in the low byte and blue in the high one still passes, so the order of the
                  // channels is not checked.
                  s.masks = {0xFF, 0xFF00, 0xFF0000};
              }),
     media_accepted},
    {"width_8192",
     bmp_with(24,
              [](bmp_spec& s) {
                  // 8192 is the widest accepted; width_8193 is refused.
                  s.width = 8192;
                  s.height = 1;
              }),
     media_accepted},
    {"height_8192",
     bmp_with(8,
              [](bmp_spec& s) {
                  // 8192 is also the tallest accepted; height_8193 is refused.
                  s.width = 1;
                  s.height = 8192;
              }),
     media_accepted},

    // Signature and header.
    {"not_bm", bmp_with(8), bmp_bad_signature, 1, 'A'},
    {"seventeen_bytes", bmp_with(8, [](bmp_spec& s) { s.cut = 1078 + 12 - 17; }),
     bmp_bad_signature},
    {"header_cut_off", bmp_with(8, [](bmp_spec& s) { s.cut = 1078 + 12 - 40; }),
     bmp_bad_header_size},
    {"header_size_12", bmp_with(24, [](bmp_spec& s) { s.header_size = 12; }), bmp_bad_header_size},
    {"header_size_56", bmp_with(24, [](bmp_spec& s) { s.header_size = 56; }), bmp_bad_header_size},
    {"palette_after_a_v4_header", bmp_with(8, [](bmp_spec& s) { s.header_size = 108; }),
     bmp_bad_header_size},
    {"planes_0", bmp_with(8, [](bmp_spec& s) { s.planes = 0; }), bmp_bad_planes},
    {"planes_2", bmp_with(24, [](bmp_spec& s) { s.planes = 2; }), bmp_bad_planes},

    // Depth and compression.
    {"depth_0", bmp_with(0), bmp_bad_depth},
    {"depth_2", bmp_with(2), bmp_bad_depth},
    {"depth_15", bmp_with(15), bmp_bad_depth},
    {"depth_64", bmp_with(64), bmp_bad_depth},
    {"rle8", bmp_with(8, [](bmp_spec& s) { s.compression = 1; }), bmp_bad_compression},
    {"rle4", bmp_with(4, [](bmp_spec& s) { s.compression = 2; }), bmp_bad_compression},
    {"jpeg", bmp_with(24, [](bmp_spec& s) { s.compression = 4; }), bmp_bad_compression},
    {"bitfields_on_8_bits",
     bmp_with(8,
              [](bmp_spec& s) {
                  // The masks are valid 3-3-2 runs, yet the row is refused for its compression,
                  // because bit fields are refused at 8 bits (and, below, at 24).
                  s.compression = 3;
                  s.masks = {0xE0, 0x1C, 0x03};
              }),
     bmp_bad_compression},
    {"bitfields_on_24_bits",
     bmp_with(24,
              [](bmp_spec& s) {
                  // Refused at 24 bits too, even with the same byte-wide masks that pass at 32.
                  s.compression = 3;
                  s.masks = {0xFF0000, 0xFF00, 0xFF};
              }),
     bmp_bad_compression},

    // Bit-field masks.
    {"mask_zero",
     bmp_with(16,
              [](bmp_spec& s) {
                  // An empty green mask is refused.
                  s.compression = 3;
                  s.masks = {0xF800, 0, 0x1F};
              }),
     bmp_bad_masks},
    {"masks_overlap",
     bmp_with(16,
              [](bmp_spec& s) {
                  // 0x0FE0 shares bit 0x0800 with the red mask 0xF800.
                  s.compression = 3;
                  s.masks = {0xF800, 0x0FE0, 0x1F};
              }),
     bmp_bad_masks},
    {"mask_ragged",
     bmp_with(16,
              [](bmp_spec& s) {
                  // 0x0A0 sets bits 5 and 7 with a gap between, so it is not one contiguous run.
                  s.compression = 3;
                  s.masks = {0xF000, 0x0A0, 0x1F};
              }),
     bmp_bad_masks},
    {"mask_of_10_bits",
     bmp_with(32,
              [](bmp_spec& s) {
                  // Three contiguous, disjoint 10-bit runs. Only their width of more than 8 bits
                  // can make this row fail.
                  s.compression = 3;
                  s.masks = {0x3FF00000, 0xFFC00, 0x3FF};
              }),
     bmp_bad_masks},
    {"mask_outside_16_bits",
     bmp_with(16,
              [](bmp_spec& s) {
                  // At 16 bits, 0x1F0000 lies wholly above the pixel's bits.
                  s.compression = 3;
                  s.masks = {0x1F0000, 0x07E0, 0x1F};
              }),
     bmp_bad_masks},

    // Colour count.
    {"eight_bits_257_colours", bmp_with(8, [](bmp_spec& s) { s.colours_used = 257; }),
     bmp_bad_colour_count},
    {"four_bits_17_colours", bmp_with(4, [](bmp_spec& s) { s.colours_used = 17; }),
     bmp_bad_colour_count},
    {"one_bit_3_colours", bmp_with(1, [](bmp_spec& s) { s.colours_used = 3; }),
     bmp_bad_colour_count},
    {"colour_count_four_billion",
     bmp_with(8,
              [](bmp_spec& s) {
                  // The file still carries 256 entries, so only the claimed count is wrong.
                  // Multiplied by 4 bytes in 32 bits it would wrap to 0xFFFFFFFC, so the count
                  // must be refused on its own.
                  s.colours_used = 0xFFFFFFFFu;
                  s.palette_entries = 256;
              }),
     bmp_bad_colour_count},

    // Dimensions.
    {"width_0", bmp_with(8, [](bmp_spec& s) { s.width = 0; }), bmp_bad_dimensions},
    {"height_0", bmp_with(8, [](bmp_spec& s) { s.height = 0; }), bmp_bad_dimensions},
    {"width_negative", bmp_with(8, [](bmp_spec& s) { s.width = -4; }), bmp_bad_dimensions},
    {"top_down_negative_height", bmp_with(24, [](bmp_spec& s) { s.height = -3; }),
     bmp_bad_dimensions},
    {"width_8193",
     bmp_with(24,
              [](bmp_spec& s) {
                  // One column past the 8192 limit.
                  s.width = 8193;
                  s.height = 1;
              }),
     bmp_bad_dimensions},
    {"height_8193",
     bmp_with(8,
              [](bmp_spec& s) {
                  // One row past the 8192 limit, where a negative height of -3 is already refused.
                  s.width = 1;
                  s.height = 8193;
              }),
     bmp_bad_dimensions},
    {"height_int_minimum", bmp_with(8, [](bmp_spec& s) { s.height = INT32_MIN; }),
     bmp_bad_dimensions},

    // Where the pixels start.
    {"pixels_over_the_palette", bmp_with(8, [](bmp_spec& s) { s.offset_change = -4; }),
     bmp_bad_pixel_offset},
    {"pixels_over_the_header", bmp_with(24, [](bmp_spec& s) { s.offset_change = -1; }),
     bmp_bad_pixel_offset},
    {"pixels_over_the_masks",
     bmp_with(16,
              [](bmp_spec& s) {
                  // With the 40-byte header, compression 3 puts three 4-byte masks before the
                  // pixels.
                  s.compression = 3;
                  s.masks = {0xF800, 0x07E0, 0x1F};
                  // -12 moves the pixel start back by exactly those three masks.
                  s.offset_change = -12;
              }),
     bmp_bad_pixel_offset},
    {"pixels_past_the_end", bmp_with(8, [](bmp_spec& s) { s.offset_change = 100000; }),
     bmp_bad_pixel_offset},
    {"offset_four_billion", bmp_with(24, [](bmp_spec& s) { s.offset_change = -100; }),
     bmp_bad_pixel_offset},
    {"gap_before_32_bit_pixels", bmp_with(32, [](bmp_spec& s) { s.gap = 12; }),
     bmp_bad_pixel_offset},
    {"gap_before_16_bit_pixels", bmp_with(16, [](bmp_spec& s) { s.gap = 4; }),
     bmp_bad_pixel_offset},

    // Pixel data that does not fit.
    {"last_padding_byte_missing",
     bmp_with(8,
              [](bmp_spec& s) {
                  // 3 bytes per row, padded to 4; cutting 1 byte drops only the last row's
                  // padding. The refusal shows that padding must be present too.
                  s.width = 3;
                  s.cut = 1;
              }),
     bmp_truncated_pixels},
    {"last_row_missing", bmp_with(24, [](bmp_spec& s) { s.cut = 12; }), bmp_truncated_pixels},
    {"offset_moved_up_one", bmp_with(8, [](bmp_spec& s) { s.offset_change = 1; }),
     bmp_truncated_pixels},
    {"eight_thousand_rows_claimed",
     bmp_with(24,
              [](bmp_spec& s) {
                  // At 24 bits each 3-byte row pads to 4, so 8000 rows claim 32000 bytes.
                  s.width = 1;
                  s.height = 8000;
                  // With 31000 of them cut, most of the claimed rows are not in the file.
                  s.cut = 31000;
              }),
     bmp_truncated_pixels},

    // Palette indices: every pixel, and only pixels.
    {"index_16_of_16_colours",
     bmp_with(8,
              [](bmp_spec& s) {
                  // 16 is one past the highest index, 15.
                  s.colours_used = 16;
                  s.fill = 16;
              }),
     bmp_index_outside_palette},
    {"only_the_last_pixel_outside",
     bmp_with(8,
              [](bmp_spec& s) {
                  // A 33-byte row pads to 36, and only the very last pixel of the 17 rows is bad,
                  // so the check must scan every pixel to the end.
                  s.width = 33;
                  s.height = 17;
                  s.colours_used = 16;
                  // 200 is far outside a 16-colour palette.
                  s.last_pixel_byte = 200;
              }),
     bmp_index_outside_palette},
    {"padding_is_not_a_pixel",
     bmp_with(8,
              [](bmp_spec& s) {
                  // 3 is the highest valid index of 4 colours.
                  s.width = 3;
                  s.colours_used = 4;
                  s.fill = 3;
                  // Padding bytes outside the palette are not pixels and must not be judged as
                  // indices.
                  s.padding = 0xFF;
              }),
     media_accepted},
    {"four_bits_low_nibble_outside",
     bmp_with(4,
              [](bmp_spec& s) {
                  // At 4 bits only indices 0 and 1 are valid.
                  s.colours_used = 2;
                  // In 0x12 the high nibble 1 is valid and the low nibble 2 is not, so both
                  // nibbles of a byte are checked.
                  s.fill = 0x12;
              }),
     bmp_index_outside_palette},
    {"four_bits_odd_width_spare_nibble_ignored",
     bmp_with(4,
              [](bmp_spec& s) {
                  // Three 4-bit pixels fill one byte and the high nibble of a second. The low
                  // nibble of that second byte is spare.
                  s.width = 3;
                  s.colours_used = 2;
                  s.fill = 0x11;
                  // High nibble 1 is the third pixel and valid; the spare low nibble F is ignored.
                  s.last_pixel_byte = 0x1F;
              }),
     media_accepted},
    {"four_bits_odd_width_last_pixel_outside",
     bmp_with(4,
              [](bmp_spec& s) {
                  s.width = 3;
                  s.colours_used = 2;
                  s.fill = 0x11;
                  // Here the third pixel's nibble is F, outside the two colours.
                  s.last_pixel_byte = 0xF1;
              }),
     bmp_index_outside_palette},
    {"one_bit_one_colour_all_zero",
     bmp_with(1,
              [](bmp_spec& s) {
                  // With one colour only index 0 exists, so all-zero bits pass.
                  s.colours_used = 1;
                  s.fill = 0;
              }),
     media_accepted},
    {"one_bit_one_colour_a_set_bit",
     bmp_with(1,
              [](bmp_spec& s) {
                  // Eight 1-bit pixels fill one byte exactly.
                  s.width = 8;
                  s.colours_used = 1;
                  s.fill = 0;
                  // 0x01 is the lowest bit, the eighth pixel, which then names index 1 of a
                  // one-colour palette.
                  s.last_pixel_byte = 0x01;
              }),
     bmp_index_outside_palette},
    {"one_bit_spare_bits_ignored",
     bmp_with(1,
              [](bmp_spec& s) {
                  // Five pixels use the top five bits of the row's byte.
                  s.width = 5;
                  s.colours_used = 1;
                  // 0x07 sets only the low three bits, past the fifth pixel, so no pixel is set.
                  s.fill = 0x07;
              }),
     media_accepted},
};

// One gtest case per row of bmp_cases.
class bmp_rule_test : public ::testing::TestWithParam<bmp_case> {};

// Builds the bytes from the spec, applies the optional one-byte edit, then checks the result.
TEST_P(bmp_rule_test, gives_its_verdict) {
    const bmp_case& c = GetParam();
    byte_list bytes = bmp_bytes(c.spec);
    if (c.edit_at >= 0)
        bytes[c.edit_at] = c.edit_value;
    // The whole built buffer is checked; any cut was already taken off by bmp_bytes.
    EXPECT_EQ(check_bmp(bytes.data(), bytes.size()), c.verdict) << c.name;
}

INSTANTIATE_TEST_SUITE_P(cases, bmp_rule_test, ::testing::ValuesIn(bmp_cases), case_name());

// ---- WAV table --------------------------------------------------------------

struct wav_case {
    // Unlike a BMP row, a WAV row holds its finished bytes, built by the helpers below.
    const char* name;
    byte_list bytes;
    media_verdict verdict;
};

void PrintTo(const wav_case& c, std::ostream* os) {
    *os << c.name;
}

// Overwrites bytes with the text's characters, without its terminator. Operator[] is unchecked, so
// at plus the text's length must lie within the file.
byte_list edited(byte_list bytes, size_t at, const char* text) {
    for (size_t i = 0; text[i]; ++i)
        bytes[at + i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// Appends extra bytes of 0x55 after everything the RIFF header counts. The row using it expects
// them to be accepted.
byte_list with_tail(byte_list bytes, size_t extra) {
    bytes.insert(bytes.end(), extra, 0x55);
    return bytes;
}

// Replaces only the declared length and keeps the payload, so a chunk can claim more bytes than it
// carries.
wav_chunk claims(wav_chunk chunk, uint32_t length) {
    chunk.length = length;
    return chunk;
}

// A LIST chunk may come before the format, while a cue  chunk there is refused as the format not
// being first.
const wav_chunk list_chunk = {"LIST", 4, {'I', 'N', 'F', 'O'}};
// The same holds for a fact chunk, whose 4-byte payload is a little-endian 100.
const wav_chunk fact_chunk = {"fact", 4, {100, 0, 0, 0}};

// The 255-byte file whose data chunk claims nearly 4 GB.
byte_list four_gb_data() {
    // 44 bytes are the 12-byte RIFF header, the 24-byte format chunk and the 8-byte data header,
    // so 211 data bytes are present against the claimed 0xFFFFFFF0.
    return wav_bytes({wav_format(1, 22050, 16), claims(wav_data(255 - 44), 0xFFFFFFF0u)});
}

// The RIFF size counts the bytes after its first 8. For pcm and data that is 12 + 24 + 8 + 64 - 8
// = 100, so riff_claims_more_than_the_file claims 101 and is refused.
std::vector<wav_case> wav_cases() {
    // Mono, 16 bits, 22050 Hz; the rows with a wrong block size pass explicit values through the
    // later arguments instead.
    const wav_chunk pcm = wav_format(1, 22050, 16);
    // 64 bytes are a whole number of 2-byte mono samples; 63 leaves half a sample.
    const wav_chunk data = wav_data(64);
    return {
        // What passes.
        {"mono_16_bits_22050", pcm_wav(1, 22050, 16, 100), media_accepted},
        {"stereo_8_bits_11025", pcm_wav(2, 11025, 8, 100), media_accepted},
        {"stereo_16_bits_44100", pcm_wav(2, 44100, 16, 10), media_accepted},
        {"rate_8000", pcm_wav(1, 8000, 16, 10), media_accepted},
        {"rate_48000", pcm_wav(1, 48000, 16, 10), media_accepted},
        {"list_and_fact_before_the_format", wav_bytes({list_chunk, fact_chunk, pcm, data}),
         media_accepted},
        {"other_chunk_between_format_and_data",
         wav_bytes({pcm, wav_chunk{"cue ", 4, {0, 0, 0, 0}}, data}), media_accepted},
        {"format_with_size_field", wav_bytes({wav_format(1, 22050, 16, 1, -1, -1, 2), data}),
         media_accepted},
        {"odd_data_of_8_bit_mono", wav_bytes({wav_format(1, 22050, 8), wav_data(63)}),
         media_accepted},
        {"bytes_after_the_riff_data", with_tail(pcm_wav(1, 22050, 16, 10), 7), media_accepted},
        {"anything_after_the_data", wav_bytes({pcm, data, claims(wav_data(2), 0x7FFFFFFF)}),
         media_accepted},

        // RIFF structure.
        {"not_riff", edited(pcm_wav(1, 22050, 16, 10), 0, "RIFX"), wav_bad_signature},
        {"not_wave", edited(pcm_wav(1, 22050, 16, 10), 8, "AVI "), wav_bad_signature},
        {"eleven_bytes", byte_list{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'},
         wav_bad_signature},
        {"riff_claims_more_than_the_file", wav_bytes({pcm, data}, 12 + 24 + 8 + 64 - 8 + 1),
         wav_bad_riff_size},
        {"riff_size_under_4", wav_bytes({pcm, data}, 3), wav_bad_riff_size},
        {"data_beyond_the_riff_size", wav_bytes({pcm, data}, 4 + 24 + 8 + 63), wav_bad_chunk},
        {"data_claims_4_gb", four_gb_data(), wav_bad_chunk},
        {"data_one_byte_past_the_end", wav_bytes({pcm, claims(wav_data(64), 66)}), wav_bad_chunk},
        {"list_claims_2_gb", wav_bytes({claims(list_chunk, 0x7FFFFFFF), pcm, data}), wav_bad_chunk},
        {"format_past_the_end", wav_bytes({claims(pcm, 1000)}), wav_bad_chunk},
        {"odd_chunk_before_the_data", wav_bytes({pcm, wav_chunk{"junk", 3, {1, 2, 3}}, data}),
         wav_bad_chunk},
        {"empty_chunk_before_the_data", wav_bytes({pcm, wav_chunk{"junk", 0, {}}, data}),
         wav_bad_chunk},
        {"empty_list_before_the_format", wav_bytes({wav_chunk{"LIST", 0, {}}, pcm, data}),
         wav_bad_chunk},

        // The format chunk first.
        {"data_before_the_format", wav_bytes({data, pcm}), wav_fmt_not_first},
        {"other_chunk_before_the_format",
         wav_bytes({wav_chunk{"cue ", 4, {0, 0, 0, 0}}, pcm, data}), wav_fmt_not_first},
        {"no_chunks", wav_bytes({}), wav_fmt_not_first},
        {"format_of_14_bytes", wav_bytes({wav_chunk{"fmt ", 14, byte_list(14, 1)}, data}),
         wav_fmt_too_short},

        // Plain PCM only.
        {"ms_adpcm", wav_bytes({wav_format(1, 22050, 4, 2, 0, 11025, 34), data}), wav_not_pcm},
        {"ima_adpcm", wav_bytes({wav_format(1, 22050, 4, 0x11, 256, 11100, 4), data}), wav_not_pcm},
        {"float", wav_bytes({wav_format(1, 22050, 32, 3), data}), wav_not_pcm},
        {"extensible", wav_bytes({wav_format(2, 44100, 16, 0xFFFE, -1, -1, 24), data}),
         wav_not_pcm},
        {"no_channels", wav_bytes({wav_format(0, 22050, 16, 1, 2, 44100), data}), wav_bad_channels},
        {"three_channels", wav_bytes({wav_format(3, 22050, 16), wav_data(66)}), wav_bad_channels},
        {"four_bit_pcm", wav_bytes({wav_format(1, 22050, 4, 1, 1, 22050), data}), wav_bad_bits},
        {"twelve_bits", wav_bytes({wav_format(1, 22050, 12, 1, 2, 44100), data}), wav_bad_bits},
        {"twenty_four_bits", wav_bytes({wav_format(1, 22050, 24), wav_data(66)}), wav_bad_bits},
        {"thirty_two_bits", wav_bytes({wav_format(1, 22050, 32), data}), wav_bad_bits},
        {"rate_0", wav_bytes({wav_format(1, 0, 16), data}), wav_bad_rate},
        {"rate_7999", wav_bytes({wav_format(1, 7999, 16), data}), wav_bad_rate},
        {"rate_48001", wav_bytes({wav_format(1, 48001, 16), data}), wav_bad_rate},
        {"block_align_wrong", wav_bytes({wav_format(2, 22050, 16, 1, 2, 88200), data}),
         wav_bad_block_size},
        {"byte_rate_wrong", wav_bytes({wav_format(1, 22050, 16, 1, 2, 22050), data}),
         wav_bad_block_size},

        // The data chunk.
        {"no_data_chunk", wav_bytes({pcm}), wav_no_data},
        {"only_other_chunks_after_the_format", wav_bytes({pcm, list_chunk}), wav_no_data},
        {"empty_data", wav_bytes({pcm, wav_data(0)}), wav_bad_data_size},
        {"half_a_16_bit_sample", wav_bytes({pcm, wav_data(63)}), wav_bad_data_size},
        {"half_a_stereo_frame", wav_bytes({wav_format(2, 22050, 16), wav_data(66)}),
         wav_bad_data_size},
    };
}

// One gtest case per entry of wav_cases().
class wav_rule_test : public ::testing::TestWithParam<wav_case> {};

// Only the verdict is compared; the name is streamed for the failure message.
TEST_P(wav_rule_test, gives_its_verdict) {
    const wav_case& c = GetParam();
    EXPECT_EQ(check_wav(c.bytes.data(), c.bytes.size()), c.verdict) << c.name;
}

// wav_cases() builds its list once, when the suite is instantiated.
INSTANTIATE_TEST_SUITE_P(cases, wav_rule_test, ::testing::ValuesIn(wav_cases()), case_name());

// Guards the helper's arithmetic: 44 header bytes plus 211 data bytes.
TEST(media_check_test, the_4_gb_data_chunk_file_is_255_bytes) {
    EXPECT_EQ(four_gb_data().size(), 255u);
}

// The same hostile lists feed the loading tests, so every file they show refused by a loader is
// also refused here, by the check for its kind.
TEST(media_check_test, every_hostile_file_is_refused_by_its_check) {
    for (const hostile_file& f : hostile_images())
        EXPECT_NE(check_bmp(f.bytes.data(), f.bytes.size()), media_accepted) << f.name;
    for (const hostile_file& f : hostile_sounds())
        EXPECT_NE(check_wav(f.bytes.data(), f.bytes.size()), media_accepted) << f.name;
}

// A null pointer with a non-zero size is refused as a bad signature, as is a length of 0 even with
// a readable byte behind the pointer.
TEST(media_check_test, null_or_empty_input_is_refused) {
    EXPECT_EQ(check_bmp(nullptr, 100), bmp_bad_signature);
    EXPECT_EQ(check_wav(nullptr, 100), wav_bad_signature);
    const uint8_t one = 'B';
    EXPECT_EQ(check_bmp(&one, 0), bmp_bad_signature);
    EXPECT_EQ(check_wav(&one, 0), wav_bad_signature);
}

// Every prefix of a valid file is refused, and none is read past its end
// (the sanitizer build would see it).
TEST(media_check_test, every_cut_of_a_valid_file_is_refused) {
    // A small valid file whose 16-colour palette and 5-pixel rows give it a palette, padding and
    // pixel data to cut through.
    bmp_spec s;
    s.width = 5;
    s.colours_used = 16;
    const byte_list bmp = bmp_bytes(s);
    // n goes from 0 to one short of the full size, so every proper prefix is tried, the empty one
    // included, and the whole file is not.
    for (size_t n = 0; n < bmp.size(); ++n) {
        // Each prefix is copied into its own vector, so a read past n lands outside that
        // allocation.
        byte_list part(bmp.begin(), bmp.begin() + n);
        EXPECT_NE(check_bmp(part.data(), part.size()), media_accepted) << n;
    }
    // The WAV prefixes cut through the RIFF header, the format chunk, the data header and the
    // samples in turn.
    const byte_list wav = pcm_wav(2, 22050, 16, 8);
    for (size_t n = 0; n < wav.size(); ++n) {
        byte_list part(wav.begin(), wav.begin() + n);
        EXPECT_NE(check_wav(part.data(), part.size()), media_accepted) << n;
    }
}

}  // namespace
