/*
 * Turns pixel and sample arrays into BMP, WAVE, text and PNG files. Each writer builds the whole
 * file in a byte vector through the little-endian put helpers, then hands it to save, which writes
 * it in one call and reports any failure on stderr. The PNG writer skips that path and lets
 * libpng's simplified API write the file.
 */
#include "file_writers.h"

#include <math.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

namespace {

// Low byte first, as BMP and RIFF headers store numbers; bits above 16 are dropped, so 0x1234
// becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 32-bit value goes out as two little-endian halves, low half first, so 0x00010002 gives 02 00
// 01 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_tag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        fprintf(stderr, "forge: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs before the && test, so the file is closed even after a short write, and a failed
    // close also counts as failure.
    ok = (fclose(file) == 0) && ok;
    if (!ok)
        fprintf(stderr, "forge: cannot write %s\n", path.c_str());
    return ok;
}

// File header and BITMAPINFOHEADER; rows are stored bottom-up, each padded to
// a multiple of four bytes.
void put_bmp_headers(std::vector<uint8_t>& out, int width, int height, int bits,
                     uint32_t palette_entries, uint32_t row_bytes) {
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry: 54 for 24-bit, 1078 with 256 entries.
    uint32_t offset = 14 + 40 + palette_entries * 4;
    uint32_t image_bytes = row_bytes * static_cast<uint32_t>(height);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + image_bytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, image_bytes);
    put32(out, 2835);  // 72 dots per inch, as metres
    put32(out, 2835);
    put32(out, palette_entries);
    put32(out, 0);
}

}  // namespace

bool write_bmp24(const std::string& path, int width, int height, const std::vector<rgb8>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        fprintf(stderr, "forge: bad image size for %s\n", path.c_str());
        return false;
    }
    // Rounds each row up to four bytes: width 5 gives 15 bytes of colour, padded to 16.
    uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    put_bmp_headers(out, width, height, 24, 0, row_bytes);
    // A positive height in the header means bottom-up rows, so the last input row is written
    // first.
    for (int y = height - 1; y >= 0; --y) {
        const rgb8* row = &pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            out.push_back(row[x].b);
            out.push_back(row[x].g);
            out.push_back(row[x].r);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < row_bytes; ++pad) {
            out.push_back(0);
        }
    }
    return save(path, out);
}

bool write_bmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                const std::array<rgb8, 256>& palette) {
    if (width <= 0 || height <= 0 || indices.size() != static_cast<size_t>(width) * height) {
        fprintf(stderr, "forge: bad image size for %s\n", path.c_str());
        return false;
    }
    // One index byte per pixel, so width 5 pads to 8.
    uint32_t row_bytes = (static_cast<uint32_t>(width) + 3) & ~3u;
    std::vector<uint8_t> out;
    put_bmp_headers(out, width, height, 8, 256, row_bytes);
    for (const rgb8& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = &indices[static_cast<size_t>(y) * width];
        out.insert(out.end(), row, row + width);
        for (uint32_t pad = static_cast<uint32_t>(width); pad < row_bytes; ++pad)
            out.push_back(0);
    }
    return save(path, out);
}

bool write_wav(const std::string& path, int sample_rate, const std::vector<float>& samples) {
    uint32_t data_bytes = static_cast<uint32_t>(samples.size()) * 2;
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // 36 counts everything after this field up to the samples: "WAVE", the 24-byte fmt chunk and
    // the 8-byte data chunk header.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sample_rate));
    // Byte rate and block align follow from one channel of two bytes per sample.
    put32(out, static_cast<uint32_t>(sample_rate) * 2);
    put16(out, 2);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    for (float s : samples) {
        // Scaling by 32767 keeps the range symmetric: -1 maps to -32767, so -32768 never occurs.
        float clamped = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        long v = lrintf(clamped * 32767.0f);
        // The int16_t cast gives the two's-complement bits, so -1 is written as FF FF.
        put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return save(path, out);
}

bool write_text(const std::string& path, const std::string& text) {
    return save(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& pixels) {
    // libpng's simplified writer: 8-bit RGBA rows, top row first.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    png_image image;
    // The simplified API needs every field zeroed apart from version and the ones set below.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng take packed rows of width × 4 bytes.
    const int written = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
    if (!written)
        fprintf(stderr, "forge: cannot write %s: %s\n", path.c_str(), image.message);
    // Frees libpng's internal state on success and on failure alike.
    png_image_free(&image);
    return written != 0;
}
