// Fuzzes the catalogue reader: arbitrary bytes as "datalist" in a folder that
// holds one image, one sound and a small font, so that lines naming them load
// for real. Every run frees what it loaded.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"

namespace {

void write_bytes(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

void save_paletted(const char* path, int w, int h, bool marker_row) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_Color colors[256] = {};
    colors[255].r = 255;
    colors[255].b = 255;
    SDL_SetPalette(s, SDL_LOGPAL, colors, 0, 256);
    SDL_FillRect(s, nullptr, 0);
    if (marker_row) {
        for (int x = 0; x < w; x += 6) {
            SDL_Rect r = {static_cast<Sint16>(x), 0, 2, 1};
            SDL_FillRect(s, &r, 255);
        }
    }
    SDL_SaveBMP(s, path);
    SDL_FreeSurface(s);
}

void save_wav(const char* path) {
    // 16-bit mono PCM, 64 samples of silence.
    unsigned char wav[44 + 128] = {'R', 'I', 'F', 'F', 36 + 128, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                   0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                                   'd', 'a', 't', 'a', 128, 0, 0, 0};
    write_bytes(path, wav, sizeof wav);
}

// The folder with the fixed files; each run works inside it and goes back, so
// libFuzzer's relative corpus and artifact paths keep their meaning.
char work_dir[] = "/tmp/vexalon-catalogue-fuzz-XXXXXX";

bool prepare() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return false;
    screen = SDL_SetVideoMode(64, 48, 16, SDL_SWSURFACE);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
    char home[4096];
    if (!getcwd(home, sizeof home) || !mkdtemp(work_dir) || chdir(work_dir) != 0) return false;
    mkdir("gfx", 0755);
    save_paletted("gfx/font.bmp", 60, 8, true);
    save_paletted("a.bmp", 4, 4, false);
    save_wav("s.wav");
    return chdir(home) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready) abort();
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(work_dir) != 0) abort();
    write_bytes("datalist", data, size);
    // The reader's messages are expected; run the fuzzer with
    // -close_fd_mask=2 to keep its own output readable.
    load_catalogue("datalist");
    free_catalogue();
    if (chdir(home) != 0) abort();
    return 0;
}
