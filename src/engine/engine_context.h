// The engine's whole state in one object: the screen, the catalogue, the
// sound switch, the event of the main loops, the window, the pad, the music,
// the seam in force and what the seam's own SDL side keeps. The program makes
// one in main and makes it current (engine/current_context.h); a test makes a
// fresh one instead of putting back what earlier tests changed. The game's
// rules never reach for the current context: their scene hands them the parts
// they use.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "engine/catalogue_slots.h"
#include "engine/game_random.h"
#include "engine/gamepad.h"
#include "engine/input_devices.h"
#include "engine/music_player.h"
#include "engine/platform.h"
#include "gfx/gfx_context.h"
#include "gfx/sprite_stamp.h"

// The game window as it stands and as it was asked for.
struct window_state {
    int requested_scale = 1;
    int requested_fullscreen = 0;
    SDL_Surface* picture = nullptr;
    int picture_bits = 0;
    unsigned window_flags = 0;
    int window_scale = 1;
    int fullscreen_now = 0;
    // The desktop's size, read once before the first video mode changes it.
    int desk_w = 0;
    int desk_h = 0;
    // Whether the game wants the system's cursor seen (else its own sprite).
    int cursor_wanted = 1;
    SDL_Cursor* system_cursor = nullptr;
    SDL_Cursor* blank_cursor = nullptr;
};

// Stamps of the tiny keyed images: only the shot qualifies in the game's data.
enum { catalogue_stamp_count = 4 };

struct engine_context {
    engine_context();
    engine_context(const engine_context&) = delete;
    engine_context& operator=(const engine_context&) = delete;

    // The display surface made by engine_init; all drawing targets it.
    SDL_Surface* screen = nullptr;
    // 1 when the mixer opened; every sound is played only then.
    int audio_ok = 0;
    // The one event record of the main loops (GUI loop, scene loop).
    SDL_Event current_event;
    // The software cursor: a catalogue image, not owned. Null shows the
    // system one.
    SDL_Surface* cursor_sprite = nullptr;
    // Set by engine_exit: the program ends by its own choice.
    bool exit_chosen = false;

    // The catalogue. A slot whose file was missing stays null for the whole
    // run; every user checks.
    SDL_Surface* images[image_slot_count] = {};
    Mix_Chunk* sounds[sound_slot_count] = {};
    Mix_Chunk* click_sound = nullptr;  // a second reference to sounds[0]
    // The font image as loaded from "gfx/font.bmp"; owned by the catalogue.
    SDL_Surface* font_image = nullptr;
    sprite_stamp stamps[catalogue_stamp_count];

    // The key that pauses a game (frame_reader.h).
    SDLKey pause_key_now = SDLK_p;
    window_state window;
    // The program's pad and music.
    gamepad game_pad;
    music_player background_music;
    // The menus' generator: the seed drawn at Play and the shortcut's check
    // number come from it. Ours rather than rand(), so that it gives the same
    // numbers on every C library.
    game_random program_random;

    // The SDL seam, and the seam in force (a test's, or the SDL one).
    platform_seam default_seam;
    platform_seam* seam = &default_seam;
    // Set while the Return of an Alt+Return is held, so that its release is
    // taken away with it.
    bool window_return_held = false;
    // Whether the runtime repeats released keys (key_repeat_guard.h): -1 asks
    // the runtime, 0 or 1 is a test's answer.
    int assumed_repeat_answer = -1;
    // The one open pad of the SDL seam, and its name when the kernel's list
    // of input devices showed that name as it was opened (platform.cpp).
    SDL_Joystick* open_pad = nullptr;
    char open_pad_name[input_device_finder::name_limit] = "";
#ifdef __EMSCRIPTEN__
    // The browser's SDL can take events from its queue but not look at them
    // without taking them: taken in order, they wait here for the seam's
    // peeks (platform.cpp).
    SDL_Event held_events[128];
    int held_count = 0;
#endif

    // The drawing layer's state (font, window, text input), made current
    // with this context.
    gfx_context gfx;

    // The pixels of the last picture flipped, row by row as the surface holds
    // them, and the surface they came from (screen_present.h).
    std::vector<unsigned char> presented;
    const SDL_Surface* presented_from = nullptr;
};
