// BMP, WAV and Ogg files built byte by byte with every header field settable, for
// the media check's tables of cases, and the set of hostile files that every
// loading path of the game must refuse. Needs no test framework.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

typedef std::vector<uint8_t> byte_list;

// The fields of a BMP as written. The defaults give a valid 4 x 3, 8-bit
// image with a 256-colour palette and every pixel index 1.
struct bmp_spec {
    int32_t width = 4;
    int32_t height = 3;  // negative: rows stored top row first
    uint16_t bits = 8;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t header_size = 40;     // written as such; the header is padded to it
    uint32_t colours_used = 256;   // the header's colour count
    uint32_t palette_entries = 0;  // palette entries written; 0: the colour count's
    std::vector<uint32_t> masks;   // written after the first 40 header bytes
    uint32_t gap = 0;              // bytes of 0xAA between the palette and the pixels
    int32_t offset_change = 0;     // added to the true pixel offset in the header
    uint8_t fill = 1;              // every pixel byte (two 4-bit or eight 1-bit pixels)
    uint8_t padding = 0;           // the bytes that pad rows to four bytes
    int last_pixel_byte = -1;      // when set: the last pixel byte of the file
    size_t cut = 0;                // bytes taken off the end
};

typedef void (*bmp_change)(bmp_spec&);

// A valid image of `bits` per pixel (a full palette for 1 to 8 bits, every
// index 1), then changed by `change` when one is given.
bmp_spec bmp_with(int bits, bmp_change change = nullptr);

// The bytes of a BMP made from `spec`. Pixel data is written for the size
// claimed as long as that is under 4 MiB, else 64 bytes of it.
byte_list bmp_bytes(const bmp_spec& spec);

// One chunk of a RIFF file: its tag, the length its header claims, and the
// bytes written after the header (which may differ from the claim).
struct wav_chunk {
    std::string tag;
    uint32_t length;
    byte_list body;
};

// A format chunk: PCM tag 1 unless told otherwise; block align and byte rate
// follow from the other fields when given as -1; `extra` bytes go after the
// 16 standard ones (and count in the length).
wav_chunk wav_format(int channels, int rate, int bits, int tag = 1, int align = -1,
                     int64_t byte_rate = -1, int extra = 0);

// A data chunk of `bytes` bytes of a quiet wave, claiming exactly that length.
wav_chunk wav_data(uint32_t bytes);

// A RIFF/WAVE file of `chunks`; the RIFF size is the true one unless given.
byte_list wav_bytes(const std::vector<wav_chunk>& chunks, int64_t riff_size = -1);

// A plain valid PCM file: format chunk, then `frames` sample frames.
byte_list pcm_wav(int channels, int rate, int bits, int frames);

// One Ogg page as written: its header fields and its packets, each laced in
// full on this page. `lacing`, when set, is written instead of the packets'
// own; `bad_checksum` spoils the CRC.
struct ogg_page_spec {
    uint8_t version = 0;
    uint8_t flags = 0;  // 1 continued, 2 first, 4 last
    uint64_t granule = 0;
    uint32_t serial = 0x56580000;
    uint32_t sequence = 0;
    std::vector<byte_list> packets;
    std::vector<uint8_t> lacing;
    bool bad_checksum = false;
};

// A Vorbis identification header: 30 bytes, `block_sizes` as the header's
// byte (low nibble the short block's power of two, high the long one's).
byte_list vorbis_ident(int channels, uint32_t rate, uint8_t block_sizes = 0xB8);

// The pages of a small Ogg Vorbis file shaped as the forge writes one: the
// identification header alone on the first page, the comment and a stand-in
// setup header on the second, a page of stand-in audio ending at `samples`.
// The media check takes it; a decoder would not (the audio is no Vorbis).
std::vector<ogg_page_spec> ogg_pages(int channels = 2, uint32_t rate = 22050,
                                     uint64_t samples = 22050);

// The bytes of `pages`, each with its checksum.
byte_list ogg_bytes(const std::vector<ogg_page_spec>& pages);

// A named file that the media check must refuse.
struct hostile_file {
    const char* name;
    byte_list bytes;
};

// Images built to break SDL's BMP reader: palette overflows by colour count
// and by pixel index, bad sizes, cut-off pixels, RLE, odd depths, bad headers.
std::vector<hostile_file> hostile_images();

// Sounds built to break SDL's WAV reader: the 4 GB data chunk, ADPCM with bad
// block sizes, short format chunks, impossible formats, chunks past the end.
std::vector<hostile_file> hostile_sounds();

// Music built to break SDL_mixer's Ogg reader or to play for days: bad
// pages, checksums and page order, no Vorbis, impossible formats, lengths.
std::vector<hostile_file> hostile_music();

// Writes bytes to `path`, creating its folders; aborts when it cannot.
void save_bytes(const std::string& path, const byte_list& bytes);
