#include "fuzz_support.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"

namespace {

char home[4096];
std::string scratch;

}  // namespace

void fuzz_use_context() {
    // One context for the whole run: the targets keep what they prepared
    // (the screen, a loaded menu) from input to input, as the game keeps it
    // from pass to pass. Static, since SDL's exit handler may read it.
    static engine_context context;
    if (current_context() != &context)
        set_current_context(&context);
}

bool fuzz_start_sdl(int width, int height, bool with_mixer) {
    fuzz_use_context();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Uint32 systems = SDL_INIT_VIDEO | (with_mixer ? SDL_INIT_AUDIO : 0);
    if (SDL_Init(systems) != 0)
        return false;
    engine_ctx().screen = SDL_SetVideoMode(width, height, 16, SDL_SWSURFACE);
    if (!engine_ctx().screen)
        return false;
    // Without the game's format the mixer refuses every sound.
    return !with_mixer || open_game_mixer() == 0;
}

bool fuzz_make_scratch(const char* tag) {
    if (!getcwd(home, sizeof home))
        return false;
    std::string pattern = std::string("/tmp/vexalon-") + tag + "-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return false;
    scratch = pattern;
    return true;
}

void fuzz_enter_scratch() {
    if (scratch.empty() || chdir(scratch.c_str()) != 0)
        abort();
}

void fuzz_leave_scratch() {
    if (chdir(home) != 0)
        abort();
}

void fuzz_write_file(const char* path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f)
        abort();
    if (size > 0 && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}
