// The engine's seam to the machine: time, input, events, randomness and the
// mixer calls. The default goes straight to SDL, SDL_mixer and the C runtime;
// tests install their own to play the game frame by frame, headless and
// without sleeping.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>
#include <time.h>

// What the gamepad gives a game frame: the left stick's walk (-1 to 1 on
// each axis, 0 at rest) and the mouse buttons that its triggers and
// shoulders stand for.
struct pad_play_reading {
    float walk_x = 0.0f;
    float walk_y = 0.0f;
    uint8_t buttons = 0;
};

class platform_seam {
public:
    virtual ~platform_seam() = default;

    virtual uint32_t ticks();         // SDL_GetTicks
    virtual void delay(uint32_t ms);  // SDL_Delay
    // SDL_PollEvent and SDL_WaitEvent; once a termination request stands,
    // every call returns an SDL_QUIT event instead.
    virtual int poll_event(SDL_Event* event);
    virtual int wait_event(SDL_Event* event);
    // Copies up to `count` pending events, from the front of the queue, into
    // `events` without taking them (SDL_PumpEvents, then SDL_PeepEvents with
    // SDL_PEEKEVENT); returns how many. While a termination request stands,
    // one SDL_QUIT.
    virtual int peek_events(SDL_Event* events, int count);
    // 1 once SIGINT or SIGTERM has asked the program to end, and from then on:
    // a close request of the window can be dropped, this one is never used up.
    virtual int quit_requested();
    virtual uint8_t mouse_state(int* x, int* y);  // SDL_GetMouseState
    // The walk bits of the walking keys held now, by their places on the
    // keyboard (engine/held_keys.h): the table that every event this seam
    // hands out feeds.
    virtual uint8_t walk_keys();
    // rand and srand, as the game's own generator (engine/game_random.h).
    virtual int random();
    virtual void seed(unsigned seed);
    virtual time_t now();  // time(nullptr)

    // Mixer calls; the engine only makes them when audio_ok is 1.
    virtual int play_channel(int channel, Mix_Chunk* chunk,
                             int loops);                     // Mix_PlayChannelTimed, no limit
    virtual int halt_channel(int channel);                   // Mix_HaltChannel
    virtual int channel_playing(int channel);                // Mix_Playing
    virtual int volume_chunk(Mix_Chunk* chunk, int volume);  // Mix_VolumeChunk
    virtual int set_panning(int channel, uint8_t left, uint8_t right);  // Mix_SetPanning
    // The player's volumes, 0 to MIX_MAX_VOLUME: every sound channel at once
    // (Mix_Volume of -1), playing or not, and the music (Mix_VolumeMusic).
    virtual int volume_channels(int volume);
    virtual int volume_music(int volume);
    // Music, started and faded by the application's screens (never by a game
    // frame, so that no replay records it): Mix_FadeInMusic (Mix_PlayMusic
    // when `ms` is 0), Mix_FadeOutMusic, Mix_HaltMusic and Mix_PlayingMusic.
    virtual int fade_in_music(Mix_Music* music, int loops, int ms);
    virtual int fade_out_music(int ms);
    virtual int halt_music();
    virtual int music_playing();

    // The joystick side, for the gamepad (engine/gamepad.h). At most one pad
    // is open at a time; without one the reads give 0.
    virtual int pad_start();   // SDL_InitSubSystem(SDL_INIT_JOYSTICK): 1 when up
    virtual int pad_rescan();  // restarts it to see pads plugged in since: 1 when up
    // SDL_NumJoysticks; 0 once the open pad has left the system (classic
    // SDL 1.2 keeps its last state and never says so).
    virtual int pad_count();
    virtual int pad_open(int index);     // SDL_JoystickOpen: 1 when open
    virtual void pad_update();           // SDL_JoystickUpdate
    virtual int pad_axis(int axis);      // SDL_JoystickGetAxis of the open pad
    virtual int pad_button(int button);  // SDL_JoystickGetButton of the open pad
    // The pad's part of a game frame, read once a frame: the right stick aims
    // the pointer from the figure at (figure_x, figure_y) (engine/gamepad.h),
    // and the walk and fire buttons come back. One call, so that a replay
    // records and answers it as it does the mouse.
    virtual pad_play_reading pad_play(float figure_x, float figure_y);

protected:
    // The gamepad's share of a poll: reads the pad at `now` and hands out its
    // next event (a motion, click or Escape it makes) when none of the
    // `older_events` pending in the seam's own queue happened before it; 0
    // when it has none due. Every seam's poll and wait ask it first, tell the
    // pad of each event they serve from their own queue
    // (gamepad::other_event_served) and, when that queue is empty, let the
    // pad's events through (gamepad::others_drained).
    int pad_event(SDL_Event* event, uint32_t now, int mouse_x, int mouse_y, int older_events);
};

// The seam in force.
platform_seam& platform();

// Makes SIGINT and SIGTERM ask the program to end: the SDL seam's
// quit_requested becomes 1 for good and its polls and waits return SDL_QUIT.
// Also hands the font's modal text input the seam, so that a request ends a
// name entry as well. Signals that the caller's environment ignores stay
// ignored. Called by engine_init before SDL starts.
void catch_quit_signals();

// Forgets a termination request; for tests that raise the signals themselves.
void forget_quit_request();

// Installs `seam` (owned by the caller) as the seam in force, also for the
// text input of the font; null puts the SDL default back.
void set_platform(platform_seam* seam);
