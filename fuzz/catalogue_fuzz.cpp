// Fuzzes the catalogue reader: arbitrary bytes as "datalist" in a folder that
// holds one image, one sound and a small font, so that lines naming them load
// for real. Every run frees what it loaded.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "test_files.h"

namespace {

void write_bytes(const char* path, const void* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);
}

// The folder with the fixed files; each run works inside it and goes back, so
// libFuzzer's relative corpus and artifact paths keep their meaning.
char work_dir[] = "/tmp/vexalon-catalogue-fuzz-XXXXXX";

bool prepare() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return false;
    screen = SDL_SetVideoMode(64, 48, 16, SDL_SWSURFACE);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
    char home[4096];
    if (!getcwd(home, sizeof home) || !mkdtemp(work_dir) || chdir(work_dir) != 0)
        return false;
    save_tiny_font("gfx/font.bmp");
    save_bmp8("a.bmp", 4, 4);
    save_wav("s.wav");
    return chdir(home) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(work_dir) != 0)
        abort();
    write_bytes("datalist", data, size);
    // The reader's messages are expected; run the fuzzer with
    // -close_fd_mask=2 to keep its own output readable.
    load_catalogue("datalist");
    free_catalogue();
    if (chdir(home) != 0)
        abort();
    return 0;
}
