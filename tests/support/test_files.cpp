/*
 * Writes small media files for tests, each writer first creating the folders above its path. The
 * two 8-bit images share make_paletted's palette, and each writer aborts the process when its file
 * cannot be written.
 */
#include "test_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <vector>

void make_parent_dirs(const std::string& path) {
    // Starting at 1 skips a leading slash; "a/b/c.bmp" makes "a" then "a/b", and mkdir failing on
    // an existing folder is ignored.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
    }
}

void save_bmp(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 kr, Uint8 kg,
              Uint8 kb) {
    make_parent_dirs(path);
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    // Colours go through SDL_MapRGB with the surface's own format, so the fill matches (r, g, b)
    // whatever byte order the masks give.
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_Rect corner = {0, 0, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGB(s->format, kr, kg, kb));
    if (SDL_SaveBMP(s, path.c_str()) != 0)
        abort();
    SDL_FreeSurface(s);
}

static SDL_Surface* make_paletted(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_Color colors[256] = {};  // the unused bytes are written to the file too
    for (int i = 0; i < 256; ++i) {
        // Indices 0 to 15 are a grey ramp in steps of 17 (index 3 is 51, index 7 is 119), the rest
        // grey 40; 255 then becomes magenta, the marker colour.
        colors[i].r = colors[i].g = colors[i].b = static_cast<Uint8>(i < 16 ? i * 17 : 40);
    }
    colors[255].r = 255;
    colors[255].g = 0;
    colors[255].b = 255;
    SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    return s;
}

void save_bmp8(const std::string& path, int w, int h) {
    make_parent_dirs(path);
    SDL_Surface* s = make_paletted(w, h);
    SDL_FillRect(s, nullptr, 7);
    SDL_Rect corner = {0, 0, 1, 1};
    SDL_FillRect(s, &corner, 3);
    if (SDL_SaveBMP(s, path.c_str()) != 0)
        abort();
    SDL_FreeSurface(s);
}

void save_tiny_font(const std::string& path) {
    make_parent_dirs(path);
    SDL_Surface* s = make_paletted(40, 10);
    SDL_FillRect(s, nullptr, 0);
    // Three marker runs: two glyphs ("!" and the quote) between them.
    const int runs[][2] = {{0, 2}, {10, 12}, {20, 22}};
    for (const auto& run : runs) {
        SDL_Rect r = {static_cast<Sint16>(run[0]), 0, static_cast<Uint16>(run[1] - run[0]), 1};
        SDL_FillRect(s, &r, 255);
    }
    if (SDL_SaveBMP(s, path.c_str()) != 0)
        abort();
    SDL_FreeSurface(s);
}

void save_wav(const std::string& path) {
    make_parent_dirs(path);
    const int samples = 2205;
    // 2205 mono 16-bit samples at 22050 Hz are a tenth of a second, 4410 bytes.
    const int data_bytes = samples * 2;
    std::vector<unsigned char> out;
    auto put32 = [&](unsigned v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](unsigned v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // Counts all bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the data.
    put32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);      // PCM
    put16(1);      // mono
    put32(22050);  // rate
    put32(22050 * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(data_bytes);
    for (int i = 0; i < samples; ++i)
        put16(static_cast<unsigned>((i % 50) * 200));
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    fwrite(out.data(), 1, out.size(), f);
    fclose(f);
}
