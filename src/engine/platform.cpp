#include "engine/platform.h"

#include <stdlib.h>

#include "gfx/text_io.h"

uint32_t platform_seam::ticks() { return SDL_GetTicks(); }
void platform_seam::delay(uint32_t ms) { SDL_Delay(ms); }
int platform_seam::poll_event(SDL_Event* event) { return SDL_PollEvent(event); }
int platform_seam::wait_event(SDL_Event* event) { return SDL_WaitEvent(event); }
uint8_t platform_seam::mouse_state(int* x, int* y) { return SDL_GetMouseState(x, y); }
const uint8_t* platform_seam::key_state() { return SDL_GetKeyState(nullptr); }
int platform_seam::random() { return rand(); }
void platform_seam::seed(unsigned seed) { srand(seed); }
time_t platform_seam::now() { return time(nullptr); }

int platform_seam::play_channel(int channel, Mix_Chunk* chunk, int loops) {
    return Mix_PlayChannelTimed(channel, chunk, loops, -1);
}
int platform_seam::halt_channel(int channel) { return Mix_HaltChannel(channel); }
int platform_seam::channel_playing(int channel) { return Mix_Playing(channel); }
int platform_seam::volume_chunk(Mix_Chunk* chunk, int volume) { return Mix_VolumeChunk(chunk, volume); }
int platform_seam::set_panning(int channel, uint8_t left, uint8_t right) {
    return Mix_SetPanning(channel, left, right);
}

namespace {

platform_seam default_seam;
platform_seam* current_seam = &default_seam;

// The font's text input takes plain function pointers; these forward to the
// seam in force so that a test's seam drives it too.
uint32_t seam_ticks() { return current_seam->ticks(); }
void seam_delay(uint32_t ms) { current_seam->delay(ms); }
int seam_poll(SDL_Event* e) { return current_seam->poll_event(e); }
int seam_wait(SDL_Event* e) { return current_seam->wait_event(e); }

}  // namespace

platform_seam& platform() { return *current_seam; }

void set_platform(platform_seam* seam) {
    if (seam) {
        current_seam = seam;
        text_input_io = text_io{seam_ticks, seam_delay, seam_poll, seam_wait};
    } else {
        current_seam = &default_seam;
        reset_text_io();
    }
}
