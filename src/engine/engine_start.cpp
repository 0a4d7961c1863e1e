#include "engine/engine_start.h"

#include <SDL.h>

#include "engine/catalogue.h"
#include "engine/engine.h"

namespace {

const unsigned screen_flags = SDL_HWSURFACE;  // windowed, no double buffer

}  // namespace

void start_engine_and_catalogue() {
    // 1. Video, audio, key handling, random seed.
    engine_init(game_screen_width, game_screen_height, game_screen_bits, screen_flags);
    // 2. Images, sounds and the font.
    load_catalogue("datalist");
}
