#include "engine/engine.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/game_window.h"
#include "engine/gamepad.h"
#include "engine/mixer_format.h"
#include "engine/platform.h"
#include "engine/ticks.h"

namespace {

// SDL's whole shutdown runs at exit only when the program chose to end. Any
// other exit comes from a failure: above all Xlib's, whose handler for a lost
// display ends the program with status 1. Shutting the video down would then
// talk to the dead connection, and sdl12-compat waits in it for an event that
// never comes, spinning a core for ever; the kernel and the X server free the
// window anyway. The sound device is closed either way: its thread must not
// run on into libraries that the exit is taking down (sdl12-compat's crashes).
void quit_sdl_at_exit() {
    if (engine_ctx().exit_chosen)
        SDL_Quit();
    else
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

int open_game_mixer() {
    return Mix_OpenAudio(mixer_rate, AUDIO_S16LSB, mixer_channels, mixer_chunk_frames);
}

int engine_init(int width, int height, int bits_per_pixel, unsigned video_flags) {
    engine_ctx().audio_ok = 1;
    // Ctrl-C and termination requests close the game like its window does.
#ifdef __EMSCRIPTEN__
    // Emscripten starts with a file-creation mask of 0777, so the files the
    // game writes (the high-score table) would be stored without read
    // permission and refused on the next visit; the usual mask instead.
    umask(022);
#endif
    catch_quit_signals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
        fprintf(stderr, "Problem: %s\n", SDL_GetError());
        exit(1);
    }
    atexit(quit_sdl_at_exit);
    // A gamepad, if there is one; without joystick support the game simply
    // has none.
    engine_ctx().game_pad.start(platform(), platform().ticks());

    // Without a sound device the game simply stays silent.
    if (engine_ctx().audio_ok == 1 && open_game_mixer() == -1) {
        fprintf(stderr, "Mix_OpenAudio: %s\n", SDL_GetError());
        engine_ctx().audio_ok = 0;
    }

    // The picture everything draws into; the window shows it, enlarged as
    // VEXALON_SCALE asks or fullscreen (see game_window.h).
    engine_ctx().screen = open_game_window(width, height, bits_per_pixel, video_flags);
    if (!engine_ctx().screen) {
        fprintf(stderr, "Problem: %s\n", SDL_GetError());
        exit(1);
    }

    // Key events carry their translated character for the text entries.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    SDL_ShowCursor(1);

    int seed = static_cast<int>(platform().now());
    platform().seed(static_cast<unsigned>(seed));
    printf("Random seed %d\n", seed);
    // The seed is the one line on standard output; push it out now so that a
    // run that is killed later still shows it.
    fflush(stdout);
    return 1;
}

namespace {

// The billboard's wait sleeps this many ms at a time between looks at the
// events: short enough that a press ends it at once to the eye, long enough
// that the wait costs next to nothing.
const int32_t billboard_nap = 5;

}  // namespace

int show_billboard(const char* path, unsigned duration) {
    SDL_Surface* image = load_image_file(path, 0);
    if (!image) {
        fprintf(stderr, "Tolmen Error: Billboard '%s' not found\n", path);
        return 0;
    }
    if (engine_ctx().screen) {
        SDL_FillRect(engine_ctx().screen, nullptr, 0);
        // Centred; a larger image gets a negative offset and the blit clips it.
        SDL_Rect at;
        at.x = static_cast<Sint16>((engine_ctx().screen->w - image->w) / 2);
        at.y = static_cast<Sint16>((engine_ctx().screen->h - image->h) / 2);
        SDL_BlitSurface(image, nullptr, engine_ctx().screen, &at);
        show_picture(engine_ctx().screen);
    }

    const uint32_t end = platform().ticks() + duration;
    for (;;) {
        // Everything pending is looked at before each nap, so a press ends
        // the wait within one nap. A termination signal ends it as well, and
        // stands for the main loop to end the program. Everything else taken
        // here, the window's close request included, is dropped.
        bool done = platform().quit_requested() != 0;
        SDL_Event event;
        while (!done && platform().poll_event(&event)) {
            done = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                   platform().quit_requested();
        }
        if (done)
            break;
        const int32_t left = tick_diff(end, platform().ticks());
        if (left <= 0)
            break;
        platform().delay(static_cast<uint32_t>(left < billboard_nap ? left : billboard_nap));
    }
    SDL_FreeSurface(image);
    return 1;
}

void set_cursor_sprite(SDL_Surface* sprite) {
    engine_ctx().cursor_sprite = sprite;
    show_system_cursor(sprite ? 0 : 1);
}

void draw_cursor_sprite() {
    if (!engine_ctx().cursor_sprite || !engine_ctx().screen)
        return;
    int mx = 0;
    int my = 0;
    platform().mouse_state(&mx, &my);
    SDL_Rect at;
    at.x = static_cast<Sint16>(mx - engine_ctx().cursor_sprite->w / 2);
    at.y = static_cast<Sint16>(my - engine_ctx().cursor_sprite->h / 2);
    SDL_BlitSurface(engine_ctx().cursor_sprite, nullptr, engine_ctx().screen, &at);
}

void hide_cursor() {
    engine_ctx().cursor_sprite = nullptr;
    show_system_cursor(0);
}

void engine_quit() {
    Mix_CloseAudio();
    engine_exit(0);
}

void engine_exit(int status) {
    engine_ctx().exit_chosen = true;
    exit(status);
}

void play_sound(Mix_Chunk* chunk, int channel, int loops) {
    // An empty catalogue slot is simply silent.
    if (engine_ctx().audio_ok != 1 || !chunk)
        return;
    platform().play_channel(channel, chunk, loops);
}
