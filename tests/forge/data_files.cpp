/*
 * Finds the forged data directory and reads its files for tests. The catalogue text is split into
 * image and sound sections, BMP images become 32-bit surfaces, and WAV files are parsed chunk by
 * chunk into float samples. image_file_of searches the listing that read_catalogue builds. rgb_at
 * expects a surface made by load_rgb, since it takes red from bits 16 to 23 of the pixel value.
 */
#include "data_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>

#include "sdl_fixture.h"

std::string data_dir() {
    const char* dir = getenv("VEXALON_DATA_DIR");
    return dir ? dir : "data";
}

std::string data_path(const std::string& name) {
    return data_dir() + "/" + name;
}

catalogue_listing read_catalogue(const std::string& path) {
    catalogue_listing listing;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        listing.lines.push_back(line);

    // Skips the header, up to and including the first line that starts with "#". If no such line
    // exists, i runs past the end and both sections stay empty.
    size_t i = 0;
    while (i < listing.lines.size() && (listing.lines[i].empty() || listing.lines[i][0] != '#')) {
        ++i;
    }
    ++i;
    // Section 0 fills images and section 1 fills sounds; each stops at the next "#" line, which
    // the ++i below steps over. Slot counts every line after the marker, blank and space-led ones
    // included. For example, a marker followed by "a.bmp 1", "" and "b.bmp" gives slots 0 and 2.
    for (int section = 0; section < 2; ++section) {
        std::vector<catalogue_line>& out = section == 0 ? listing.images : listing.sounds;
        for (int slot = 0; i < listing.lines.size(); ++slot, ++i) {
            const std::string& text = listing.lines[i];
            if (!text.empty() && text[0] == '#')
                break;
            if (text.empty() || text[0] == ' ')
                continue;
            char name[200] = {};
            int key_mode = -1;
            // A line without a number keeps key_mode at -1, and names longer than 199 characters
            // are cut. Sound lines get -1 whatever they hold.
            sscanf(text.c_str(), "%199s %d", name, &key_mode);
            out.push_back(catalogue_line{slot, name, section == 0 ? key_mode : -1});
        }
        ++i;
    }
    return listing;
}

// Returns the first line with that slot.
std::string image_file_of(const catalogue_listing& listing, int slot) {
    for (const catalogue_line& line : listing.images) {
        if (line.slot == slot)
            return line.file;
    }
    return "";
}

SDL_Surface* load_rgb(const std::string& path) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded)
        return nullptr;
    SDL_Surface* plain = make_surface(loaded->w, loaded->h, 32);
    // With the colour key cleared, the blit copies keyed pixels too instead of skipping them, so
    // the result holds every colour of the file.
    SDL_SetColorKey(loaded, 0, 0);
    SDL_BlitSurface(loaded, nullptr, plain, nullptr);
    SDL_FreeSurface(loaded);
    return plain;
}

rgb_value rgb_at(SDL_Surface* s, int x, int y) {
    uint32_t p = read_pixel(s, x, y);
    return rgb_value{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                     static_cast<uint8_t>(p)};
}

namespace {

// Little-endian read of 4 bytes at `at`, which the caller must have checked are there. The top
// byte is widened to uint32_t before the 24-bit shift so it never lands in an int's sign bit.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

}  // namespace

wav_data read_wav(const std::string& path) {
    wav_data wav;
    std::string bytes = read_file(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return wav;
    }
    bool have_format = false;
    size_t at = 12;
    // Each chunk is a 4-byte id, a 4-byte size and a body. A chunk claiming more bytes than remain
    // ends parsing with whatever was read so far.
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        size_t size = le32(bytes, at + 4);
        size_t body = at + 8;
        if (body + size > bytes.size())
            return wav;
        // Only format code 1 (PCM) is accepted, and bits per sample sit at offset 14 of the body.
        if (id == "fmt " && size >= 16) {
            if (le16(bytes, body) != 1)
                return wav;  // PCM only
            wav.channels = le16(bytes, body + 2);
            wav.rate = static_cast<int>(le32(bytes, body + 4));
            wav.bits = le16(bytes, body + 14);
            have_format = true;
        } else if (id == "data" && have_format && wav.bits == 16) {
            for (size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<int16_t>(le16(bytes, body + i)) / 32768.0f);
            }
            wav.ok = true;
        }
        // Odd-sized bodies are followed by one pad byte, so a chunk of size 7 moves `at` forward
        // by 8 + 7 + 1 = 16.
        at = body + size + (size & 1);
    }
    return wav;
}
