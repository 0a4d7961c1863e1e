// Fuzzes the media check with arbitrary bytes, taken as a BMP, as a WAV and
// as Ogg Vorbis music. Whatever the check accepts goes on to SDL as the game would load it,
// and what SDL makes of it must keep the check's promises; a check that is
// too loose shows up here as a broken promise, a sanitizer report or an
// allocation over libFuzzer's limit (the 4 GB data chunk):
//   BMP: SDL loads it at the size of its header, and every pixel of a
//        palettised image indexes SDL's palette; keying, conversion to the
//        display format and blits then run as in the game.
//   WAV: the mixer's chunk is at most as long as the data chunk converted
//        to the mixer's format (16-bit stereo, 22050 Hz) allows.
//   Ogg: the mixer loads it as Ogg music (libvorbisfile reads every header
//        and seeks to the end for the length) and plays and frees it.
// Seeds (corpus/media_check_fuzz): small images and sounds from the forge's
// output and the hostile files of tests/support/media_files.cpp.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/media_check.h"
#include "fuzz_support.h"
#include "gfx/primitives.h"

namespace {

bool prepare() {
    return fuzz_start_sdl(64, 48, true);
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void promise(bool kept) {
    if (!kept)
        abort();
}

void feed_bmp(const uint8_t* data, size_t size) {
    SDL_Surface* image = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!image)
        return;
    promise(image->w == static_cast<int32_t>(le32(data + 18)));
    promise(image->h == static_cast<int32_t>(le32(data + 22)));
    SDL_LockSurface(image);
    if (SDL_Palette* palette = image->format->palette) {
        // Read here, in instrumented code, so that a pixel buffer shorter
        // than its rows is seen too.
        promise(image->format->BitsPerPixel == 8);
        const Uint8* pixels = static_cast<const Uint8*>(image->pixels);
        for (int y = 0; y < image->h; ++y) {
            for (int x = 0; x < image->w; ++x)
                promise(pixels[y * image->pitch + x] < palette->ncolors);
        }
    } else {
        volatile uint32_t sum = 0;
        for (int y = 0; y < image->h; ++y)
            sum = sum + pixel_value(image, image->w - 1, y);
    }
    const uint32_t key = pixel_value(image, 0, 0);
    SDL_UnlockSurface(image);

    // As the catalogue does it: keyed by the top-left pixel, converted, drawn.
    SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    SDL_BlitSurface(image, nullptr, engine_ctx().screen, nullptr);
    if (SDL_Surface* converted = SDL_DisplayFormat(image)) {
        SDL_BlitSurface(converted, nullptr, engine_ctx().screen, nullptr);
        SDL_FreeSurface(converted);
    }
    SDL_FreeSurface(image);
}

// The data chunk's length, found the way the check walks the chunks; the
// first format chunk is the one that counts.
uint32_t data_length(const uint8_t* data, size_t size, uint32_t& block, uint32_t& rate) {
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint32_t length = le32(data + pos + 4);
        if (!block && memcmp(data + pos, "fmt ", 4) == 0) {
            block = data[pos + 8 + 12] | (data[pos + 8 + 13] << 8);
            rate = le32(data + pos + 8 + 4);
        } else if (memcmp(data + pos, "data", 4) == 0) {
            return length;
        }
        pos += 8 + static_cast<size_t>(length);
    }
    abort();  // the check accepted a file without a data chunk
}

void feed_wav(const uint8_t* data, size_t size) {
    uint32_t block = 0;
    uint32_t rate = 0;
    const uint32_t length = data_length(data, size, block, rate);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
    if (!chunk)
        return;
    // Frames of four bytes at 22050 Hz, with room for the rounding of SDL's
    // rate conversion; rates within 100 Hz of the mixer's are not converted.
    const uint64_t frames = length / block;
    const uint64_t most = frames * 4 * 22100 / rate + 4 * 64;
    promise(chunk->alen <= most);
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < chunk->alen; i += 97)
        sum = sum + chunk->abuf[i];
    if (chunk->alen)
        sum = sum + chunk->abuf[chunk->alen - 1];
    Mix_FreeChunk(chunk);
}

void feed_ogg(const uint8_t* data, size_t size) {
    // As the game loads it: the bytes stay put while the music lives.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Music* music = Mix_LoadMUSType_RW(source, MUS_OGG, 1);
    if (!music)
        return;
    promise(Mix_GetMusicType(music) == MUS_OGG);
    Mix_PlayMusic(music, 0);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    // libFuzzer's inputs stay far below the game's file bound; the bound
    // itself belongs to the reading of files, not to the check.
    if (check_bmp(data, size) == media_accepted)
        feed_bmp(data, size);
    if (check_wav(data, size) == media_accepted)
        feed_wav(data, size);
    if (check_ogg(data, size) == media_accepted)
        feed_ogg(data, size);
    return 0;
}
