#include "file_writers.h"

#include <math.h>
#include <stdio.h>
#include <algorithm>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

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
    ok = (fclose(file) == 0) && ok;
    if (!ok)
        fprintf(stderr, "forge: cannot write %s\n", path.c_str());
    return ok;
}

// File header and BITMAPINFOHEADER; rows are stored bottom-up, each padded to
// a multiple of four bytes.
void put_bmp_headers(std::vector<uint8_t>& out, int width, int height, int bits,
                     uint32_t palette_entries, uint32_t row_bytes) {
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
    uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    put_bmp_headers(out, width, height, 24, 0, row_bytes);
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
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sample_rate));
    put32(out, static_cast<uint32_t>(sample_rate) * 2);
    put16(out, 2);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    for (float s : samples) {
        float clamped = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        long v = lrintf(clamped * 32767.0f);
        put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return save(path, out);
}

bool write_text(const std::string& path, const std::string& text) {
    return save(path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {

void put32_big(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc32_of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void put_chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data) {
    put32_big(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    put_tag(out, tag);
    out.insert(out.end(), data.begin(), data.end());
    put32_big(out, crc32_of(out.data() + start, out.size() - start));
}

}  // namespace

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& pixels) {
    // Each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + y * row_bytes, pixels.begin() + (y + 1) * row_bytes);
    }
    // zlib stream of stored blocks (at most 65535 bytes each), Adler-32 last.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t done = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - done, 65535);
        zlib.push_back(done + length == raw.size() ? 1 : 0);
        put16(zlib, static_cast<uint32_t>(length));
        put16(zlib, static_cast<uint32_t>(~length & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + done, raw.begin() + done + length);
        done += length;
    } while (done < raw.size());
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32_big(zlib, (b << 16) | a);

    std::vector<uint8_t> header;
    put32_big(header, static_cast<uint32_t>(width));
    put32_big(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace

    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(bytes, "IHDR", header);
    put_chunk(bytes, "IDAT", zlib);
    put_chunk(bytes, "IEND", {});
    return save(path, bytes);
}
