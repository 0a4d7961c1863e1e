/*
 * Builds in memory the bytes of BMP, WAV and Ogg Vorbis files, and from them lists of malformed
 * files for the loaders' tests. bmp_with starts a spec from a bit depth and applies one change,
 * and bmp_bytes lays out the headers, palette and rows. wav_format and wav_data make chunks that
 * wav_bytes wraps in a RIFF header. ogg_pages gives the three pages of a short stream, which each
 * hostile_music row alters before ogg_bytes frames them with lacing and checksums. save_bytes
 * writes any of them to disk.
 */
#include "media_files.h"

#include <stdio.h>
#include <stdlib.h>

#include "test_files.h"

namespace {

// Little-endian, low byte first; put32 writes the low half and then the high half.
void put16(byte_list& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(byte_list& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Overwrites four bytes already written, little-endian, for fields such as sizes that are known
// only at the end.
void set32(byte_list& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Tags shorter than four characters are padded with spaces, and longer ones are cut to four.
void put_tag(byte_list& out, const std::string& tag) {
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : ' ');
}

// A few kilobytes suffice for any palette a test wants written.
const uint32_t palette_write_limit = 65536;
// When the rows would exceed 4 MiB, bmp_bytes writes only 64 fill bytes, so a header can claim a
// huge image while the file stays small.
const uint64_t pixel_write_limit = 4u << 20;

}  // namespace

bmp_spec bmp_with(int bits, bmp_change change) {
    bmp_spec s;
    s.bits = static_cast<uint16_t>(bits);
    // Depths 1..8 get a full palette count, 1 << bits (256 for 8 bits), and other depths get 0;
    // the change, when given, is applied last and can override this.
    s.colours_used = bits >= 1 && bits <= 8 ? 1u << bits : 0;
    if (change)
        change(s);
    return s;
}

byte_list bmp_bytes(const bmp_spec& s) {
    const bool palettised = s.bits >= 1 && s.bits <= 8;
    // An explicit palette_entries wins; otherwise a palettised image writes colours_used entries,
    // or 1 << bits when that is 0. Other depths write no palette unless palette_entries asks for
    // one.
    uint32_t entries = s.palette_entries;
    if (!entries && palettised)
        entries = s.colours_used ? s.colours_used : (1u << s.bits);
    if (entries > palette_write_limit)
        entries = palette_write_limit;

    // Sizes are made positive for the row arithmetic, while the header keeps the signed values, so
    // a height of -3 is written as -3 but gives 3 rows.
    const uint64_t w = s.width < 0 ? -static_cast<int64_t>(s.width) : s.width;
    const uint64_t h = s.height < 0 ? -static_cast<int64_t>(s.height) : s.height;
    // Rows are padded to whole 32-bit words: 33 pixels of 8 bits take 33 bytes of pixels and (264
    // + 31) / 32 * 4 = 36 bytes of row.
    const uint64_t row_bytes = (w * s.bits + 31) / 32 * 4;
    const uint64_t pixel_bytes = (w * s.bits + 7) / 8;  // of one row, padding aside

    // The 14-byte file header: signature, file size, two reserved words, pixel offset.
    byte_list out = {'B', 'M'};
    put32(out, 0);  // file size, set at the end
    put32(out, 0);
    put32(out, 0);  // pixel offset, set below
    // header_at is 14, so the info header spans 14 .. 14 + header_size and the palette follows it.
    const size_t header_at = out.size();
    put32(out, s.header_size);
    put32(out, static_cast<uint32_t>(s.width));
    put32(out, static_cast<uint32_t>(s.height));
    put16(out, s.planes);
    put16(out, s.bits);
    put32(out, s.compression);
    // The image size is the padded row length times the absolute height, even when no rows are
    // written.
    put32(out, static_cast<uint32_t>(row_bytes * h));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, s.colours_used);
    put32(out, 0);
    // The masks sit right after the first 40 bytes: inside a longer header,
    // or after a 40-byte one.
    for (uint32_t mask : s.masks)
        put32(out, mask);
    // Zeros pad the header out to header_size. A smaller header_size, such as 12, does not trim
    // the 40 bytes already written, so the palette then starts after them.
    while (out.size() < header_at + s.header_size)
        out.push_back(0);

    // Four bytes per entry, in the file's blue, green, red, zero order, each derived from the
    // index so that neighbouring entries differ.
    for (uint32_t i = 0; i < entries; ++i) {
        out.push_back(static_cast<uint8_t>(i * 3));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(0);
    }

    // The 0xAA gap lies between the palette and the rows, and the offset computed next points past
    // it.
    out.insert(out.end(), s.gap, 0xAA);
    const size_t offset = out.size();
    // offset_change moves the stored offset away from where the rows really start: +100000 points
    // past the end of the file, and -600 points back into the palette.
    set32(out, 10, static_cast<uint32_t>(static_cast<int64_t>(offset) + s.offset_change));
    // Rows are written only for a nonzero size within the limit; a zero width, or
    // million_by_million with its 3 MiB rows, gets just 64 fill bytes.
    if (row_bytes * h <= pixel_write_limit && w && h) {
        for (uint64_t y = 0; y < h; ++y) {
            for (uint64_t x = 0; x < row_bytes; ++x)
                out.push_back(x < pixel_bytes ? s.fill : s.padding);
        }
        // The replaced byte is the last pixel byte of the last stored row, before its padding; for
        // 33 by 17 that is offset + 16 * 36 + 32.
        if (s.last_pixel_byte >= 0)
            out[offset + (h - 1) * row_bytes + pixel_bytes - 1] =
                static_cast<uint8_t>(s.last_pixel_byte);
    } else {
        out.insert(out.end(), 64, s.fill);
    }
    // The file size is set before the cut, so a cut file claims more bytes than it holds.
    set32(out, 2, static_cast<uint32_t>(out.size()));
    // A cut as long as the file or longer leaves it empty.
    out.resize(s.cut < out.size() ? out.size() - s.cut : 0);
    return out;
}

wav_chunk wav_format(int channels, int rate, int bits, int tag, int align, int64_t byte_rate,
                     int extra) {
    // A negative align or byte_rate means derive it: for 1 channel of 16 bits at 22050 that is
    // block 2 and 44100 bytes a second.
    const int block = align >= 0 ? align : channels * bits / 8;
    const int64_t per_second = byte_rate >= 0 ? byte_rate : static_cast<int64_t>(rate) * block;
    // The length is 16 plus extra, and the body holds 16 format bytes and then extra zeros, so the
    // two agree until a caller changes one of them.
    wav_chunk chunk = {"fmt ", static_cast<uint32_t>(16 + extra), {}};
    put16(chunk.body, static_cast<uint32_t>(tag));
    put16(chunk.body, static_cast<uint32_t>(channels));
    put32(chunk.body, static_cast<uint32_t>(rate));
    put32(chunk.body, static_cast<uint32_t>(per_second));
    put16(chunk.body, static_cast<uint32_t>(block));
    put16(chunk.body, static_cast<uint32_t>(bits));
    chunk.body.insert(chunk.body.end(), extra, 0);
    return chunk;
}

// Sample bytes cycle through 128..143.
wav_chunk wav_data(uint32_t bytes) {
    wav_chunk chunk = {"data", bytes, {}};
    for (uint32_t i = 0; i < bytes; ++i)
        chunk.body.push_back(static_cast<uint8_t>(128 + (i % 16)));
    return chunk;
}

// Chunk bodies are copied as they are, so a length field may disagree with the body that follows.
byte_list wav_bytes(const std::vector<wav_chunk>& chunks, int64_t riff_size) {
    byte_list out;
    put_tag(out, "RIFF");
    put32(out, 0);
    put_tag(out, "WAVE");
    for (const wav_chunk& chunk : chunks) {
        put_tag(out, chunk.tag);
        put32(out, chunk.length);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    // A negative riff_size means the true size: the whole output less the 8 bytes of the RIFF tag
    // and its length field.
    set32(out, 4,
          static_cast<uint32_t>(riff_size >= 0 ? riff_size : static_cast<int64_t>(out.size()) - 8));
    return out;
}

// frames * channels * bits / 8 data bytes: 100 frames of 16-bit mono is 200.
byte_list pcm_wav(int channels, int rate, int bits, int frames) {
    return wav_bytes({wav_format(channels, rate, bits),
                      wav_data(static_cast<uint32_t>(frames * channels * bits / 8))});
}

// Each row starts from a valid BMP of its depth and changes one thing; after the table come files
// that are not BMPs at all: an empty one, text after the BM signature, and a WAV.
std::vector<hostile_file> hostile_images() {
    const struct {
        const char* name;
        bmp_spec spec;
    } table[] = {
        {"index_past_palette", bmp_with(8,
                                        [](bmp_spec& s) {
                                            s.colours_used = 4;
                                            // Every pixel is index 200, past the 4 entries
                                            // written.
                                            s.fill = 200;
                                        })},
        {"last_pixel_past_palette", bmp_with(8,
                                             [](bmp_spec& s) {
                                                 s.width = 33;
                                                 s.height = 17;
                                                 s.colours_used = 16;
                                                 // Only the final pixel byte uses index 16, one past
                                                 // the 16 entries.
                                                 s.last_pixel_byte = 16;
                                             })},
        {"four_bit_index_past_palette", bmp_with(4,
                                                 [](bmp_spec& s) {
                                                     s.colours_used = 2;
                                                     // Each byte packs two 4-bit indices, 1 and 3, and 3
                                                     // is past the 2 entries.
                                                     s.fill = 0x13;
                                                 })},
        {"colour_count_past_depth", bmp_with(8, [](bmp_spec& s) { s.colours_used = 4096; })},
        {"colour_count_four_billion", bmp_with(8,
                                               [](bmp_spec& s) {
                                                   s.colours_used = 0xFFFFFFFFu;
                                                   // The header claims 0xFFFFFFFF colours while the
                                                   // palette written holds only 300 entries.
                                                   s.palette_entries = 300;
                                               })},
        {"million_by_million", bmp_with(24, [](bmp_spec& s) { s.width = s.height = 1 << 20; })},
        {"zero_width", bmp_with(8, [](bmp_spec& s) { s.width = 0; })},
        {"negative_width", bmp_with(8, [](bmp_spec& s) { s.width = -4; })},
        {"top_down", bmp_with(8, [](bmp_spec& s) { s.height = -3; })},
        {"cut_pixels", bmp_with(8,
                                [](bmp_spec& s) {
                                    s.width = s.height = 64;
                                    // 64 rows of 64 bytes, with the last 100 bytes of the file
                                    // removed.
                                    s.cut = 100;
                                })},
        {"pixels_past_the_end", bmp_with(8, [](bmp_spec& s) { s.offset_change = 100000; })},
        {"pixels_over_the_palette", bmp_with(8, [](bmp_spec& s) { s.offset_change = -600; })},
        {"rle8", bmp_with(8, [](bmp_spec& s) { s.compression = 1; })},
        {"rle4", bmp_with(4, [](bmp_spec& s) { s.compression = 2; })},
        {"two_bits", bmp_with(2)},
        {"zero_bits", bmp_with(0)},
        {"header_size_64", bmp_with(8, [](bmp_spec& s) { s.header_size = 64; })},
        {"header_size_12", bmp_with(8, [](bmp_spec& s) { s.header_size = 12; })},
        {"zero_planes", bmp_with(8, [](bmp_spec& s) { s.planes = 0; })},
        {"bitfields_on_eight_bits", bmp_with(8,
                                             [](bmp_spec& s) {
                                                 s.compression = 3;
                                                 s.masks = {0xE0, 0x1C, 0x03};
                                             })},
        {"overlapping_masks", bmp_with(32,
                                       [](bmp_spec& s) {
                                           s.compression = 3;
                                           s.masks = {0xFFFFFFFFu, 0xFF00, 0xFF};
                                       })},
        // SDL would read the gap as colour masks.
        {"gap_before_32_bit_pixels", bmp_with(32, [](bmp_spec& s) { s.gap = 12; })},
    };
    std::vector<hostile_file> files;
    for (const auto& row : table)
        files.push_back({row.name, bmp_bytes(row.spec)});
    files.push_back({"empty", {}});
    const char text[] = "BM not an image";
    // sizeof counts the terminating zero, which is left out.
    files.push_back({"text", byte_list(text, text + sizeof text - 1)});
    files.push_back({"a_sound", pcm_wav(1, 22050, 16, 100)});
    return files;
}

std::vector<hostile_file> hostile_sounds() {
    std::vector<hostile_file> files;
    // riff defaults to -1, so wav_bytes computes the true RIFF size.
    auto add = [&](const char* name, const std::vector<wav_chunk>& chunks, int64_t riff = -1) {
        files.push_back({name, wav_bytes(chunks, riff)});
    };
    // 255 bytes in all, the data chunk claiming almost 4 GB.
    wav_chunk huge = wav_data(255 - 12 - 24 - 8);
    // Only the length field changes; the body stays at 211 bytes, so the file is 12 + 24 + 8 + 211
    // = 255 bytes.
    huge.length = 0xFFFFFFF0u;
    add("data_claims_4_gb", {wav_format(1, 22050, 16), huge});
    // Tag 2 with a block align of 0 and 34 extra format bytes; the next row sets the align to
    // 0xFFFF instead.
    add("ms_adpcm_zero_block", {wav_format(1, 22050, 4, 2, 0, 11025, 34), wav_data(64)});
    add("ms_adpcm_huge_block", {wav_format(2, 22050, 4, 2, 0xFFFF, 11025, 34), wav_data(64)});
    add("ima_adpcm", {wav_format(1, 22050, 4, 0x11, 256, 11100, 4), wav_data(256)});
    add("float_samples", {wav_format(1, 22050, 32, 3), wav_data(64)});
    add("extensible", {wav_format(2, 44100, 16, 0xFFFE, -1, -1, 24), wav_data(64)});
    wav_chunk short_format = wav_format(1, 22050, 16);
    // Length and body both cut to 8 bytes, so the chunk ends after the tag, the channel count and
    // the rate.
    short_format.length = 8;
    short_format.body.resize(8);
    add("format_of_8_bytes", {short_format, wav_data(64)});
    add("rate_zero", {wav_format(1, 0, 16), wav_data(64)});
    add("rate_one", {wav_format(1, 1, 16), wav_data(64)});
    // A rate of -2 is stored as 0xFFFFFFFE.
    add("rate_four_billion", {wav_format(1, -2, 8), wav_data(64)});
    // The align and byte rate are given, since with no channels the derived ones would be 0.
    add("no_channels", {wav_format(0, 22050, 16, 1, 2, 44100), wav_data(64)});
    add("seven_channels", {wav_format(7, 22050, 16), wav_data(70)});
    add("24_bits", {wav_format(1, 22050, 24), wav_data(66)});
    add("zero_bits", {wav_format(1, 22050, 0, 1, 2, 44100), wav_data(64)});
    // The LIST chunk claims 0x7FFFFFFF bytes but holds only four, so skipping it by its length
    // jumps past the format and data chunks.
    wav_chunk list = {"LIST", 0x7FFFFFFFu, {'I', 'N', 'F', 'O'}};
    add("list_claims_2_gb", {list, wav_format(1, 22050, 16), wav_data(64)});
    add("data_before_format", {wav_data(64), wav_format(1, 22050, 16)});
    wav_chunk cut = wav_data(100);
    // A length of 4000 over a body of 100 bytes.
    cut.length = 4000;
    add("cut_data", {wav_format(1, 22050, 16), cut});
    // The RIFF length claims 1000000 bytes over a far shorter file.
    add("riff_claims_a_megabyte", {wav_format(1, 22050, 16), wav_data(64)}, 1000000);
    add("no_data", {wav_format(1, 22050, 16)});
    files.push_back({"empty", {}});
    files.push_back({"an_image", bmp_bytes(bmp_spec())});
    return files;
}

namespace {

// Ogg's CRC-32 (polynomial 0x04C11DB7, most significant bit first), written
// out bit by bit here so that it does not share the check's table.
uint32_t ogg_checksum(const byte_list& page) {
    // Starts from zero and adds no final xor; ogg_bytes runs it over the whole page with the
    // checksum field still zero.
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Writes the low `bytes` bytes of value, low byte first.
void put_le(byte_list& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The type byte and "vorbis", then filler bytes of 7 * position (mod 256) up to size; a size of 7
// or less leaves only the prefix.
byte_list tagged_packet(uint8_t type, size_t size) {
    byte_list packet = {type, 'v', 'o', 'r', 'b', 'i', 's'};
    while (packet.size() < size)
        packet.push_back(static_cast<uint8_t>(packet.size() * 7));
    return packet;
}

}  // namespace

// 30 bytes in all: type, "vorbis", version, channels, rate, three bit rates, block sizes and
// framing; the framing byte is at index 29, which no_framing_bit clears.
byte_list vorbis_ident(int channels, uint32_t rate, uint8_t block_sizes) {
    byte_list ident = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    put_le(ident, 0, 4);  // version
    ident.push_back(static_cast<uint8_t>(channels));
    put_le(ident, rate, 4);
    put_le(ident, 0, 4);      // bit rates: none claimed
    put_le(ident, 64000, 4);  // nominal
    put_le(ident, 0, 4);
    ident.push_back(block_sizes);
    ident.push_back(1);  // framing
    return ident;
}

// Page 0 carries the identification packet with flag 2, page 1 the comment (type 3) and setup
// (type 5) packets, and page 2 two audio packets with flag 4 and the sample count as its granule.
std::vector<ogg_page_spec> ogg_pages(int channels, uint32_t rate, uint64_t samples) {
    std::vector<ogg_page_spec> pages(3);
    pages[0].flags = 2;
    pages[0].packets = {vorbis_ident(channels, rate)};
    pages[1].sequence = 1;
    pages[1].packets = {tagged_packet(3, 40), tagged_packet(5, 600)};
    pages[2].sequence = 2;
    pages[2].flags = 4;
    pages[2].granule = samples;
    pages[2].packets = {byte_list(300, 0x5A), byte_list(80, 0xA5)};
    return pages;
}

byte_list ogg_bytes(const std::vector<ogg_page_spec>& pages) {
    byte_list out;
    for (const ogg_page_spec& spec : pages) {
        // A given lacing is used as is, whatever the packet sizes. Otherwise each packet adds a
        // 255 for every full 255 bytes and then the rest, so 600 bytes lace as 255, 255, 90 and
        // 255 bytes as 255, 0.
        std::vector<uint8_t> lacing = spec.lacing;
        byte_list body;
        for (const byte_list& packet : spec.packets) {
            if (spec.lacing.empty()) {
                size_t left = packet.size();
                for (; left >= 255; left -= 255)
                    lacing.push_back(255);
                lacing.push_back(static_cast<uint8_t>(left));
            }
            body.insert(body.end(), packet.begin(), packet.end());
        }
        // The header fields before the checksum take 22 bytes, so the checksum lands at bytes
        // 22..25, followed by the segment count and the lacing.
        byte_list page = {'O', 'g', 'g', 'S', spec.version, spec.flags};
        put_le(page, spec.granule, 8);
        put_le(page, spec.serial, 4);
        put_le(page, spec.sequence, 4);
        put_le(page, 0, 4);  // the checksum, filled in below
        page.push_back(static_cast<uint8_t>(lacing.size()));
        page.insert(page.end(), lacing.begin(), lacing.end());
        page.insert(page.end(), body.begin(), body.end());
        // bad_checksum flips one bit of the computed value.
        uint32_t crc = ogg_checksum(page) ^ (spec.bad_checksum ? 0x10u : 0u);
        for (int i = 0; i < 4; ++i)
            page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

std::vector<hostile_file> hostile_music() {
    // Each row edits a fresh copy of the three default pages.
    typedef void (*ogg_change)(std::vector<ogg_page_spec>&);
    const struct {
        const char* name;
        ogg_change change;
    } table[] = {
        {"version_1", [](std::vector<ogg_page_spec>& p) { p[1].version = 1; }},
        {"unknown_flag", [](std::vector<ogg_page_spec>& p) { p[2].flags |= 8; }},
        {"lacing_past_the_end",
         [](std::vector<ogg_page_spec>& p) {
             // Three full segments claim 765 bytes, more than the 380 bytes of page 2's body.
             p[2].lacing = {255, 255, 255};
         }},
        {"bad_checksum", [](std::vector<ogg_page_spec>& p) { p[2].bad_checksum = true; }},
        {"two_streams", [](std::vector<ogg_page_spec>& p) { p[2].serial += 1; }},
        {"page_missing", [](std::vector<ogg_page_spec>& p) { p[2].sequence = 3; }},
        {"no_first_mark", [](std::vector<ogg_page_spec>& p) { p[0].flags = 0; }},
        {"second_first_mark", [](std::vector<ogg_page_spec>& p) { p[1].flags = 2; }},
        {"no_last_mark", [](std::vector<ogg_page_spec>& p) { p[2].flags = 0; }},
        {"page_after_the_last", [](std::vector<ogg_page_spec>& p) { p[1].flags = 4; }},
        {"granule_going_back", [](std::vector<ogg_page_spec>& p) { p[1].granule = 40000; }},
        {"not_vorbis", [](std::vector<ogg_page_spec>& p) { p[0].packets[0][3] = 'X'; }},
        {"ident_of_31_bytes", [](std::vector<ogg_page_spec>& p) { p[0].packets[0].push_back(0); }},
        {"ident_and_comment_on_one_page",
         [](std::vector<ogg_page_spec>& p) { p[0].packets.push_back(p[1].packets[0]); }},
        {"no_framing_bit", [](std::vector<ogg_page_spec>& p) { p[0].packets[0][29] = 0; }},
        {"no_channels",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(0, 22050); }},
        {"six_channels",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(6, 22050); }},
        {"rate_zero", [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(2, 0); }},
        {"rate_four_billion",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(2, 4000000000u); }},
        {"block_sizes_zero",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(2, 22050, 0x00); }},
        {"short_block_over_long",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(2, 22050, 0x89); }},
        {"long_block_of_32768",
         [](std::vector<ogg_page_spec>& p) { p[0].packets[0] = vorbis_ident(2, 22050, 0xF8); }},
        {"no_comment_header", [](std::vector<ogg_page_spec>& p) { p[1].packets[0][0] = 5; }},
        {"no_samples", [](std::vector<ogg_page_spec>& p) { p[2].granule = 0; }},
        {"eleven_minutes", [](std::vector<ogg_page_spec>& p) { p[2].granule = 22050ull * 660; }},
        {"granule_of_2_to_the_63",
         [](std::vector<ogg_page_spec>& p) { p[2].granule = 0x8000000000000000ull; }},
    };
    std::vector<hostile_file> files;
    for (const auto& row : table) {
        std::vector<ogg_page_spec> pages = ogg_pages();
        row.change(pages);
        files.push_back({row.name, ogg_bytes(pages)});
    }
    // The unchanged stream, the base of the cut, trailing-bytes and first-page-only files.
    byte_list whole = ogg_bytes(ogg_pages());
    files.push_back({"cut_short", byte_list(whole.begin(), whole.end() - 10)});
    byte_list tail = whole;
    tail.insert(tail.end(), 16, 0x55);
    files.push_back({"bytes_after_the_last_page", tail});
    files.push_back({"only_the_first_page", ogg_bytes({ogg_pages()[0]})});
    files.push_back({"empty", {}});
    files.push_back({"capture_pattern_only", {'O', 'g', 'g', 'S'}});
    files.push_back({"a_sound", pcm_wav(2, 22050, 16, 100)});
    return files;
}

// Failing to open, to write every byte or to close aborts the process; an empty list writes an
// empty file.
void save_bytes(const std::string& path, const byte_list& bytes) {
    make_parent_dirs(path);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        abort();
    if (fclose(f) != 0)
        abort();
}
