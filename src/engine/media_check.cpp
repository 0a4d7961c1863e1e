#include "engine/media_check.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gfx/web_surfaces.h"

namespace {

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool has_tag(const uint8_t* p, const char* tag) {
    return memcmp(p, tag, 4) == 0;
}

// ---- BMP ----------------------------------------------------------------

enum bmp_layout {
    bmp_file_header = 14,
    bmp_info_header = 40,  // BITMAPINFOHEADER
    bmp_v4_header = 108,
    bmp_v5_header = 124,
    bmp_mask_bytes = 12,  // red, green and blue masks after the 40-byte part
    bmp_rgb = 0,
    bmp_bitfields = 3,
};

bool is_known_depth(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool is_known_header(uint32_t size) {
    return size == bmp_info_header || size == bmp_v4_header || size == bmp_v5_header;
}

// A mask SDL can turn into a shift and a loss: one run of 1 to 8 bits inside
// the pixel. Longer or ragged runs give it negative losses and wrong colours.
bool is_good_mask(uint32_t mask, unsigned bits) {
    if (mask == 0 || (bits < 32 && (mask >> bits) != 0))
        return false;
    while (!(mask & 1))
        mask >>= 1;
    if (mask & (mask + 1))
        return false;  // not one run of ones
    int width = 0;
    for (; mask; mask >>= 1)
        ++width;
    return width <= 8;
}

media_verdict check_masks(const uint8_t* bytes, unsigned bits) {
    const uint32_t r = le32(bytes + bmp_file_header + bmp_info_header);
    const uint32_t g = le32(bytes + bmp_file_header + bmp_info_header + 4);
    const uint32_t b = le32(bytes + bmp_file_header + bmp_info_header + 8);
    if (!is_good_mask(r, bits) || !is_good_mask(g, bits) || !is_good_mask(b, bits))
        return bmp_bad_masks;
    if ((r & g) || (r & b) || (g & b))
        return bmp_bad_masks;
    return media_accepted;
}

// Every pixel of every row (not the padding) must index the palette's
// `colours` entries: SDL maps pixels through tables of exactly that length.
bool indices_inside_palette(const uint8_t* pixels, uint32_t width, uint32_t height, unsigned bits,
                            uint32_t row_bytes, uint32_t colours) {
    if (colours >= (1u << bits))
        return true;  // every value the depth can hold is in the palette
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * row_bytes;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t index;
            if (bits == 8) {
                index = row[x];
            } else if (bits == 4) {
                index = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
            } else {
                index = (row[x / 8] >> (7 - (x & 7))) & 1;
            }
            if (index >= colours)
                return false;
        }
    }
    return true;
}

// ---- WAV ----------------------------------------------------------------

enum wav_layout {
    wav_riff_header = 12,  // "RIFF", size, "WAVE"
    wav_chunk_header = 8,  // tag, length
    wav_fmt_size = 16,     // the PCM part of a format chunk
    wav_pcm = 1,
};

// The format fields SDL reads from the first 16 bytes of the format chunk.
media_verdict check_format(const uint8_t* fmt, uint32_t length, uint32_t& block) {
    if (length < wav_fmt_size)
        return wav_fmt_too_short;  // SDL would read the fields past the chunk
    if (le16(fmt) != wav_pcm)
        return wav_not_pcm;
    const unsigned channels = le16(fmt + 2);
    const uint32_t rate = le32(fmt + 4);
    const uint32_t byte_rate = le32(fmt + 8);
    const unsigned align = le16(fmt + 12);
    const unsigned bits = le16(fmt + 14);
    if (channels != 1 && channels != 2)
        return wav_bad_channels;
    if (bits != 8 && bits != 16)
        return wav_bad_bits;
    if (rate < wav_min_rate || rate > wav_max_rate)
        return wav_bad_rate;
    block = channels * bits / 8;
    if (align != block || byte_rate != rate * block)
        return wav_bad_block_size;
    return media_accepted;
}

// ---- Ogg Vorbis -----------------------------------------------------------

enum ogg_layout {
    ogg_page_header = 27,  // capture pattern to segment count
    ogg_continued = 0x01,  // header type flags
    ogg_begins = 0x02,
    ogg_ends = 0x04,
    vorbis_ident_size = 30,
    vorbis_tag_size = 7,  // packet type and "vorbis"
};

uint64_t le64(const uint8_t* p) {
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

// Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, no
// inversion. Four bytes a step through four tables (the music is checked at
// every start-up: a byte at a time took a third of the start-up's own work).
struct ogg_crc_tables {
    uint32_t t[4][256];
    ogg_crc_tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[0][i] = r;
        }
        for (int k = 1; k < 4; ++k) {
            for (uint32_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
        }
    }
};

uint32_t ogg_crc_add(const ogg_crc_tables& c, uint32_t crc, const uint8_t* p, size_t size) {
    for (; size >= 4; size -= 4, p += 4) {
        crc ^= (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
        crc = c.t[3][crc >> 24] ^ c.t[2][(crc >> 16) & 0xFF] ^ c.t[1][(crc >> 8) & 0xFF] ^
              c.t[0][crc & 0xFF];
    }
    for (; size > 0; --size, ++p)
        crc = (crc << 8) ^ c.t[0][((crc >> 24) ^ *p) & 0xFF];
    return crc;
}

// The page's checksum, with its own checksum field (bytes 22 to 25) taken as
// zero.
uint32_t ogg_crc(const uint8_t* page, size_t size) {
    static const ogg_crc_tables tables;
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    uint32_t crc = ogg_crc_add(tables, 0, page, 22);
    crc = ogg_crc_add(tables, crc, zeros, 4);
    return ogg_crc_add(tables, crc, page + 26, size - 26);
}

// One page's place in the file, found by ogg_page_at.
struct ogg_page_info {
    size_t size = 0;  // header, lacing and body
    size_t body = 0;  // where the body starts
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    unsigned segments = 0;
};

// Reads the page at `pos`: whole, version 0, known flags, correct checksum.
media_verdict ogg_page_at(const uint8_t* bytes, size_t size, size_t pos, ogg_page_info& page) {
    const uint8_t* p = bytes + pos;
    if (size - pos < ogg_page_header || !has_tag(p, "OggS"))
        return pos == 0 ? ogg_bad_signature : ogg_bad_page;
    page.segments = p[26];
    if (p[4] != 0 || (p[5] & ~(ogg_continued | ogg_begins | ogg_ends)) != 0 ||
        size - pos < ogg_page_header + page.segments) {
        return ogg_bad_page;
    }
    size_t body = 0;
    for (unsigned i = 0; i < page.segments; ++i)
        body += p[ogg_page_header + i];
    page.body = pos + ogg_page_header + page.segments;
    if (size - page.body < body)
        return ogg_bad_page;
    page.size = ogg_page_header + page.segments + body;
    if (ogg_crc(p, page.size) != le32(p + 22))
        return ogg_bad_checksum;
    page.flags = p[5];
    page.granule = le64(p + 6);
    page.serial = le32(p + 14);
    page.sequence = le32(p + 18);
    return media_accepted;
}

// The identification header, alone on the first page; `rate` comes back.
media_verdict check_vorbis_ident(const uint8_t* bytes, const ogg_page_info& page, uint32_t& rate) {
    const uint8_t* lacing = bytes + page.body - page.segments;
    if (page.segments != 1 || lacing[0] != vorbis_ident_size)
        return ogg_not_vorbis;
    const uint8_t* ident = bytes + page.body;
    if (ident[0] != 1 || memcmp(ident + 1, "vorbis", 6) != 0 || le32(ident + 7) != 0 ||
        (ident[29] & 1) == 0) {
        return ogg_not_vorbis;
    }
    if (ident[11] != 1 && ident[11] != 2)
        return ogg_bad_channels;
    rate = le32(ident + 12);
    if (rate < wav_min_rate || rate > wav_max_rate)
        return ogg_bad_rate;
    const unsigned short_block = ident[28] & 0x0F;
    const unsigned long_block = ident[28] >> 4;
    if (short_block < 6 || long_block > 13 || short_block > long_block)
        return ogg_bad_block_sizes;
    return media_accepted;
}

// The order of the pages: one stream, numbered from 0, the begin mark on the
// first page only, the end mark on the last only, granules never going back.
media_verdict check_page_order(const ogg_page_info& page, const ogg_page_info& first,
                               uint32_t index, uint64_t& granule, bool last) {
    if (page.serial != first.serial || page.sequence != index)
        return ogg_bad_sequence;
    if (((page.flags & ogg_begins) != 0) != (index == 0))
        return ogg_bad_sequence;
    if (((page.flags & ogg_ends) != 0) != last)
        return ogg_bad_sequence;
    if (page.granule != ~0ull) {
        if (page.granule < granule)
            return ogg_bad_sequence;
        granule = page.granule;
    }
    return media_accepted;
}

}  // namespace

media_verdict check_bmp(const uint8_t* bytes, size_t size) {
    if (!bytes || size < bmp_file_header + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return bmp_bad_signature;
    const uint32_t header = le32(bytes + bmp_file_header);
    if (!is_known_header(header) || size < bmp_file_header + header)
        return bmp_bad_header_size;
    const uint32_t offset = le32(bytes + 10);
    const int32_t width = static_cast<int32_t>(le32(bytes + 18));
    // Negative heights (rows stored top row first) are refused with the rest:
    // the game's images are all stored bottom row first.
    const int32_t height = static_cast<int32_t>(le32(bytes + 22));
    const unsigned planes = le16(bytes + 26);
    const unsigned bits = le16(bytes + 28);
    const uint32_t compression = le32(bytes + 30);
    const uint32_t colours_used = le32(bytes + 46);

    if (planes != 1)
        return bmp_bad_planes;
    if (!is_known_depth(bits))
        return bmp_bad_depth;
    if (compression != bmp_rgb && !(compression == bmp_bitfields && (bits == 16 || bits == 32)))
        return bmp_bad_compression;
    if (width < 1 || width > bmp_max_side || height < 1 || height > bmp_max_side)
        return bmp_bad_dimensions;

    // Where the pixels may start: after the headers, and after the palette or
    // the masks, which SDL reads straight after the first 40 header bytes.
    uint64_t tables_end = bmp_file_header + header;
    uint32_t colours = 0;
    if (bits <= 8) {
        if (header != bmp_info_header)
            return bmp_bad_header_size;  // SDL would take header bytes for colours
        if (colours_used > (1u << bits))
            return bmp_bad_colour_count;
        colours = colours_used ? colours_used : (1u << bits);
        tables_end += 4ull * colours;
    } else if (compression == bmp_bitfields) {
        const uint64_t masks_end = bmp_file_header + bmp_info_header + bmp_mask_bytes;
        if (tables_end < masks_end)
            tables_end = masks_end;
    } else if (bits != 24 && offset != tables_end) {
        // SDL takes anything between the header and the pixels of a 16 or
        // 32-bit image for colour masks; only a file without a gap gets the
        // standard ones.
        return bmp_bad_pixel_offset;
    }
    if (offset < tables_end || offset > size)
        return bmp_bad_pixel_offset;
    if (compression == bmp_bitfields) {
        const media_verdict masks = check_masks(bytes, bits);
        if (masks != media_accepted)
            return masks;
    }

    // Rows are padded to four bytes, stored from the pixel offset on.
    const uint64_t row_bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (row_bytes * static_cast<uint64_t>(height) > size - offset)
        return bmp_truncated_pixels;
    if (colours && !indices_inside_palette(bytes + offset, static_cast<uint32_t>(width),
                                           static_cast<uint32_t>(height), bits,
                                           static_cast<uint32_t>(row_bytes), colours)) {
        return bmp_index_outside_palette;
    }
    return media_accepted;
}

media_verdict check_wav(const uint8_t* bytes, size_t size) {
    if (!bytes || size < wav_riff_header || !has_tag(bytes, "RIFF") || !has_tag(bytes + 8, "WAVE"))
        return wav_bad_signature;
    const uint32_t riff = le32(bytes + 4);
    if (riff < 4 || riff > size - 8)
        return wav_bad_riff_size;
    const uint64_t end = 8ull + riff;

    // SDL walks the chunks one after the other without the pad byte of odd
    // lengths, and reads every chunk it passes whole into memory: each must
    // lie inside the file, and have an even length so that both walks agree.
    // An empty one SDL fails to read; it is refused here already.
    bool have_format = false;
    uint32_t block = 0;
    uint64_t pos = wav_riff_header;
    while (pos + wav_chunk_header <= end) {
        const uint8_t* chunk = bytes + pos;
        const uint32_t length = le32(chunk + 4);
        if (length > end - pos - wav_chunk_header)
            return wav_bad_chunk;
        const uint8_t* body = chunk + wav_chunk_header;
        if (!have_format) {
            if (has_tag(chunk, "fmt ")) {
                const media_verdict format = check_format(body, length, block);
                if (format != media_accepted)
                    return format;
                have_format = true;
            } else if (!has_tag(chunk, "LIST") && !has_tag(chunk, "fact")) {
                return wav_fmt_not_first;  // SDL takes only these before it
            }
        } else if (has_tag(chunk, "data")) {
            if (length == 0 || length % block != 0)
                return wav_bad_data_size;
            return media_accepted;
        }
        if (length == 0 || (length & 1))
            return wav_bad_chunk;
        pos += wav_chunk_header + length;
    }
    return have_format ? wav_no_data : wav_fmt_not_first;
}

media_verdict check_ogg(const uint8_t* bytes, size_t size) {
    if (!bytes)
        return ogg_bad_signature;
    ogg_page_info first;
    media_verdict verdict = ogg_page_at(bytes, size, 0, first);
    if (verdict != media_accepted)
        return verdict;
    if ((first.flags & ogg_continued) != 0 || first.granule != 0)
        return ogg_not_vorbis;
    uint32_t rate = 0;
    verdict = check_vorbis_ident(bytes, first, rate);
    if (verdict != media_accepted)
        return verdict;

    uint64_t granule = 0;
    uint32_t index = 0;
    size_t pos = 0;
    ogg_page_info page = first;
    for (;;) {
        const bool last = pos + page.size == size;
        verdict = check_page_order(page, first, index, granule, last);
        if (verdict != media_accepted)
            return verdict;
        if (index == 1) {
            // The comment header begins the second packet, on a page of its own.
            const size_t body = page.size - (page.body - pos);
            if ((page.flags & ogg_continued) != 0 || body < vorbis_tag_size ||
                bytes[page.body] != 3 || memcmp(bytes + page.body + 1, "vorbis", 6) != 0) {
                return ogg_no_comment;
            }
        }
        if (last)
            break;
        pos += page.size;
        ++index;
        verdict = ogg_page_at(bytes, size, pos, page);
        if (verdict != media_accepted)
            return verdict;
    }
    if (index == 0)
        return ogg_no_comment;
    if (granule == 0 || granule > static_cast<uint64_t>(rate) * ogg_max_seconds)
        return ogg_bad_length;
    return media_accepted;
}

media_verdict read_media_file(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!path)
        return media_unreadable;
    // Without blocking, so that a named pipe cannot hold the game at the open.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return media_unreadable;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return media_unreadable;
    }
    if (info.st_size > media_file_limit) {
        close(fd);
        return media_too_large;
    }
    // The file may still grow while it is read: the bound holds all the same.
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    media_verdict verdict = media_accepted;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            verdict = media_unreadable;
            break;
        }
        if (bytes.size() + static_cast<size_t>(n) > static_cast<size_t>(media_file_limit)) {
            verdict = media_too_large;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    if (verdict != media_accepted)
        bytes.clear();
    return verdict;
}

namespace {

typedef media_verdict (*media_checker)(const uint8_t* bytes, size_t size);

// An SDL source over the file's bytes, read once into `bytes` and passed by
// `check`, or null. The source reads from `bytes`: they must outlive it.
SDL_RWops* checked_source(const char* path, std::vector<uint8_t>& bytes, media_checker check) {
    if (read_media_file(path, bytes) != media_accepted ||
        check(bytes.data(), bytes.size()) != media_accepted) {
        return nullptr;
    }
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

SDL_Surface* load_checked_bmp(const char* path) {
    std::vector<uint8_t> bytes;
#ifdef __EMSCRIPTEN__
    // The browser's SDL reads no BMP: our own surfaces take the checked bytes.
    if (read_media_file(path, bytes) != media_accepted ||
        check_bmp(bytes.data(), bytes.size()) != media_accepted)
        return nullptr;
    return web_load_bmp(bytes.data(), bytes.size());
#else
    SDL_RWops* source = checked_source(path, bytes, check_bmp);
    return source ? SDL_LoadBMP_RW(source, 1) : nullptr;
#endif
}

Mix_Chunk* load_checked_wav(const char* path) {
    std::vector<uint8_t> bytes;
    SDL_RWops* source = checked_source(path, bytes, check_wav);
    // The mixer copies the samples into the chunk: the bytes may go afterwards.
    return source ? Mix_LoadWAV_RW(source, 1) : nullptr;
}

Mix_Music* load_checked_music(const char* path, std::vector<uint8_t>& bytes) {
    SDL_RWops* source = checked_source(path, bytes, check_ogg);
    // Ogg only: the mixer does not go on to guess at other formats. It frees
    // the source with the music (and at once when it refuses the bytes).
#ifdef __EMSCRIPTEN__
    // The browser's mixer knows no types: it hands the bytes to the page's
    // audio decoder, which tells Ogg by its header.
    Mix_Music* music = source ? Mix_LoadMUS_RW(source) : nullptr;
#else
    Mix_Music* music = source ? Mix_LoadMUSType_RW(source, MUS_OGG, 1) : nullptr;
#endif
    if (!music)
        bytes.clear();
    return music;
}
