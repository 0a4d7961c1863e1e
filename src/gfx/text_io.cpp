#include "gfx/text_io.h"

namespace {
uint32_t sdl_ticks() {
    return SDL_GetTicks();
}
void sdl_delay(uint32_t ms) {
    SDL_Delay(ms);
}
int sdl_poll(SDL_Event* e) {
    return SDL_PollEvent(e);
}
int sdl_wait(SDL_Event* e) {
#ifdef __EMSCRIPTEN__
    // The browser's SDL has no waiting call: its loop, sleeping as it would.
    while (!SDL_PollEvent(e))
        SDL_Delay(10);
    return 1;
#else
    return SDL_WaitEvent(e);
#endif
}
int never_stop() {
    return 0;
}
}  // namespace

text_io sdl_text_io() {
    return text_io{sdl_ticks, sdl_delay, sdl_poll, sdl_wait, never_stop};
}
