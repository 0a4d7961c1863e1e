// A scripted platform for tests: time only moves when the test (or a delay)
// moves it, events come from a queue the test fills, and the mouse, keyboard,
// random numbers and mixer calls are plain fields to set and inspect.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/platform.h"

// A mouse event record: for a motion `button` is the mask of held buttons,
// for a button event the button number, with `state` pressed or released.
SDL_Event mouse_event(uint8_t type, int x, int y, uint8_t button, uint8_t state);

// A key press record with its key code and Unicode value.
SDL_Event key_event(SDLKey sym, uint16_t unicode = 0);

class fake_platform : public platform_seam {
public:
    // Installs itself as the seam in force; the destructor restores SDL.
    fake_platform();
    ~fake_platform() override;

    uint32_t ticks() override;
    void delay(uint32_t ms) override;  // advances the clock, never sleeps
    int poll_event(SDL_Event* event) override;
    int wait_event(SDL_Event* event) override;  // empty queue: a quit-free no-event, see below
    // The front of the queue; a signal queued among the events shows as an
    // SDL_QUIT in its place, and the look ends there.
    int peek_events(SDL_Event* events, int count) override;
    int quit_requested() override;  // quit_signal
    uint8_t mouse_state(int* x, int* y) override;
    // The walk bits of `keys` read at the US letters W A S D: the tests
    // hold keys by setting them, without events.
    uint8_t walk_keys() override;
    int random() override;
    void seed(unsigned seed) override;
    time_t now() override;

    int play_channel(int channel, Mix_Chunk* chunk, int loops) override;
    int halt_channel(int channel) override;
    int channel_playing(int channel) override;
    int volume_chunk(Mix_Chunk* chunk, int volume) override;
    int set_panning(int channel, uint8_t left, uint8_t right) override;
    int volume_channels(int volume) override;  // notes it in channels_volume
    int volume_music(int volume) override;     // notes it in music_volume
    int fade_in_music(Mix_Music* music, int loops, int ms) override;
    int fade_out_music(int ms) override;
    int halt_music() override;
    int music_playing() override;  // music_on

    int pad_start() override;  // pad_support
    int pad_rescan() override;
    int pad_count() override;  // 1 while pad_plugged (or open, with pad_gone_unseen)
    int pad_open(int index) override;
    void pad_update() override;
    int pad_axis(int axis) override;
    int pad_button(int button) override;

    // Plugs the fake pad in and starts the program's gamepad on it, as
    // engine start-up does.
    void start_pad(bool plugged = true);

    // Queue helpers.
    void push(const SDL_Event& event);
    void push_key_down(SDLKey sym, uint16_t unicode = 0);
    void push_key_up(SDLKey sym);
    void push_mouse_down(int x, int y, uint8_t button);
    void push_mouse_up(int x, int y, uint8_t button);
    void push_mouse_motion(int x, int y, uint8_t state);
    void push_quit();
    // The termination signal arrives once the events queued before it have
    // been taken: from then on quit_signal is set.
    void push_quit_signal();
    // The player pauses here: a poll that reaches this point finds nothing
    // pending (and takes the pause away), a wait goes past it. Events after
    // it come later than the program's look for pending ones, so a prompt's
    // drop of keys typed ahead stops here.
    void push_pause();
    // A pause (the player reads the prompt), then a press and a release for
    // every character of `text` (its code as the Unicode value), then for
    // Return: one line for the modal text input.
    void type_line(const std::string& text);

    // A termination signal as the SDL seam reports it: once set, quit_requested
    // is 1 and every poll and wait returns SDL_QUIT, ahead of the queue.
    int quit_signal = 0;

    // The clock, in milliseconds; every ticks() call also adds tick_step.
    uint32_t clock = 0;
    uint32_t tick_step = 0;
    // wait_event on an empty queue advances the clock by this and returns 0.
    uint32_t wait_step = 1;

    int mouse_x = 0;
    int mouse_y = 0;
    uint8_t mouse_buttons = 0;
    uint8_t keys[SDLK_LAST] = {};

    // random() returns these in order, then falls back to a fixed LCG.
    std::deque<int> random_values;
    unsigned last_seed = 0;
    time_t fixed_now = 1000;

    struct play_record {
        int channel;
        Mix_Chunk* chunk;
        int loops;
    };
    std::vector<play_record> plays;            // every play_channel call, in order
    std::vector<int> halts;                    // every halt_channel call
    bool playing[16] = {};                     // what channel_playing reports
    std::vector<std::pair<int, int>> volumes;  // (volume, call index)
    int channels_volume = -1;                  // the last volume_channels, -1 before any
    int music_volume = -1;                     // the last volume_music, -1 before any
    std::vector<std::pair<int, std::pair<int, int>>> pannings;  // channel, (left, right)

    // Every music call, in order: fade_in (with its music, loops and time),
    // fade_out (its time), halt. A fade-in sets music_on; a halt clears it,
    // and so does a fade-out unless music_fades_slowly is set, when it lasts
    // until the test clears music_on.
    enum class music_call { fade_in, fade_out, halt };
    struct music_record {
        music_call call;
        Mix_Music* music;
        int loops;
        int ms;
    };
    std::vector<music_record> music_calls;
    bool music_on = false;
    bool music_fades_slowly = false;

    std::deque<SDL_Event> queue;

    // The fake pad: whether joystick support starts, whether a pad is
    // plugged in, its axes and buttons (read while it is open), and what the
    // program did with it.
    bool pad_support = true;
    bool pad_plugged = false;
    // Pulled out, the pad reads at rest (sdl12-compat) or, with this set,
    // goes on reading the state it had (classic SDL 1.2).
    bool pad_keeps_state_when_pulled = false;
    // Pulled out, the pad stays counted while it is open: a runtime that
    // cannot tell (sdl12-compat, whose pad names differ from the kernel's).
    bool pad_gone_unseen = false;
    int pad_axes[8] = {};
    uint8_t pad_buttons[16] = {};
    bool pad_is_open = false;
    int pad_rescans = 0;
    int pad_updates = 0;

private:
    // How many queued events come before the next pause or signal: those
    // the program could see pending now.
    int pending_before_pause() const;

    unsigned lcg_ = 12345;
};
