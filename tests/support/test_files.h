// Small image, sound and font files made on the fly for tests and fuzz
// targets. Needs SDL only, no test framework.
#pragma once

#include <SDL.h>

#include <string>

// Creates the folders above `path` (not `path` itself).
void make_parent_dirs(const std::string& path);

// Saves a 24-bit BMP of w x h filled with (r, g, b) whose top-left pixel is
// (kr, kg, kb).
void save_bmp(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 kr = 0,
              Uint8 kg = 0, Uint8 kb = 0);

// Saves an 8-bit palettised BMP of w x h, every pixel palette index 7, the
// top-left pixel index 3.
void save_bmp8(const std::string& path, int w, int h);

// Saves a tiny valid font image (8-bit, a marker row with a few magenta runs).
void save_tiny_font(const std::string& path);

// Saves a short 16-bit mono PCM WAV.
void save_wav(const std::string& path);
