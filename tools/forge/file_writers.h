// The file formats the game reads: Windows BMP (24-bit and 8-bit
// palettised) and RIFF WAVE with 16-bit PCM written byte by byte, Ogg Vorbis
// through libvorbisenc. No time stamps or other varying fields, so the same
// input always gives the same file.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "raster.h"

// Writes a 24-bit BMP; `pixels` holds width x height colours, top row first.
// False (with a message on stderr) when the file cannot be written.
bool write_bmp24(const std::string& path, int width, int height, const std::vector<rgb8>& pixels);

// Writes an 8-bit BMP with a 256-entry palette; `indices` top row first.
bool write_bmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                const std::array<rgb8, 256>& palette);

// Writes mono 16-bit PCM; samples are clamped to -1..1 and rounded.
bool write_wav(const std::string& path, int sample_rate, const std::vector<float>& samples);

// How write_ogg encodes: the Vorbis quality (-0.1 to 1), the stream's serial
// number (fixed, so that the file is the same on every run) and its title.
struct ogg_settings {
    float quality = 0.2f;
    int serial = 1;
    const char* title = "";
};

// Writes stereo Ogg Vorbis; samples are clamped to -1..1. False (with a
// message on stderr) when it cannot be encoded or written.
bool write_ogg(const std::string& path, int sample_rate, const std::vector<float>& left,
               const std::vector<float>& right, const ogg_settings& settings);

// Writes a text file exactly as given (no line-end translation).
bool write_text(const std::string& path, const std::string& text);

// Writes an 8-bit RGBA PNG (`pixels` holds width x height x 4 bytes, top row
// first) through libpng. False, with a message, when it cannot.
bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& pixels);
