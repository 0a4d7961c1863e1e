// Reading the forged data directory in tests: where it is, its catalogue,
// its images as plain RGB, and its WAV files as samples.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <string>
#include <vector>

// The data directory that the build forged (VEXALON_DATA_DIR).
std::string data_dir();

// The path of a file inside the data directory.
std::string data_path(const std::string& name);

// One non-empty line of a catalogue section.
struct catalogue_line {
    int slot;
    std::string file;
    int key_mode;  // images only; -1 when the line gives none
};

// The image and sound sections of a "datalist" text, read the way the game
// reads them (header up to the first "#" line, then one line a slot).
struct catalogue_listing {
    std::vector<catalogue_line> images;
    std::vector<catalogue_line> sounds;
    std::vector<std::string> lines;  // every line of the file, without "\n"
};
catalogue_listing read_catalogue(const std::string& path);

// The file named for a slot, or "" when the slot is empty.
std::string image_file_of(const catalogue_listing& listing, int slot);

// An image in plain 32-bit RGB whatever its file format; caller frees it.
SDL_Surface* load_rgb(const std::string& path);

struct rgb_value {
    uint8_t r, g, b;
    bool operator==(const rgb_value& o) const { return r == o.r && g == o.g && b == o.b; }
};
// The colour at (x, y) of a surface made by load_rgb.
rgb_value rgb_at(SDL_Surface* s, int x, int y);

// A 16-bit PCM WAV file's format and its samples scaled to -1..1 (channels
// interleaved). `ok` is false when the file is not such a WAV.
struct wav_data {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<float> samples;
};
wav_data read_wav(const std::string& path);
