/*
 * Provides a platform seam whose clock, events, input, randomness, mixer and joystick are all
 * driven by test-set fields. The constructor installs it and the destructor removes it, each time
 * resetting the engine's gamepad. Time moves only through ticks() (by tick_step), delay(), and a
 * wait_event on an empty queue. Events leave the queue through poll_event, which mixes in gamepad
 * events and handles two private marker types: a pause and a quit signal. Mixer and music calls
 * are logged into vectors for tests to inspect.
 */
#include "fake_platform.h"

#include <string.h>

#include "engine/current_context.h"
#include "engine/frame_input.h"
#include "engine/gamepad.h"

// The gamepad is reset so that no pad state from an earlier test carries over into this one.
fake_platform::fake_platform() {
    set_platform(this);
    engine_ctx().game_pad.reset();
}

// The gamepad is reset while this object is still the seam, and only then is the seam cleared.
fake_platform::~fake_platform() {
    engine_ctx().game_pad.reset();
    set_platform(nullptr);
}

// Returns the clock from before the step. With tick_step 5 from 0, calls give 0, 5, 10.
uint32_t fake_platform::ticks() {
    uint32_t now = clock;
    clock += tick_step;
    return now;
}

void fake_platform::delay(uint32_t ms) {
    clock += ms;
}

namespace {

// Stands in the queue for a signal's arrival (a user event type nobody sends).
const uint8_t quit_signal_marker = SDL_NUMEVENTS - 1;
// Stands in the queue for a pause of the player's (another such type).
const uint8_t pause_marker = SDL_NUMEVENTS - 2;

}  // namespace

int fake_platform::quit_requested() {
    return quit_signal;
}

// The checks run in order: a leading pause, then a quit marker reaching the front, then a set
// signal, then pad events, then the queue.
int fake_platform::poll_event(SDL_Event* event) {
    // One poll consumes one pause and reports nothing pending. With the signal set, the pause is
    // left in place, since SDL_QUIT is returned anyway.
    if (!quit_signal && !queue.empty() && queue.front().type == pause_marker) {
        queue.pop_front();
        return 0;
    }
    // The marker only takes effect once it reaches the front, so every event queued before it is
    // served first.
    if (!queue.empty() && queue.front().type == quit_signal_marker) {
        queue.pop_front();
        quit_signal = 1;
    }
    // Once set, every poll returns SDL_QUIT, even with a null event pointer.
    if (quit_signal) {
        if (event) {
            memset(event, 0, sizeof *event);
            event->type = SDL_QUIT;
        }
        return 1;
    }
    // The pad's events and the queue's in the order they happened, as the
    // SDL seam serves them: what is queued up to the next pause is older
    // than anything the pad makes now.
    if (event && pad_event(event, clock, mouse_x, mouse_y, pending_before_pause()))
        return 1;
    // A queue stopped at a pause looks empty to the program. The pad is told the other events are
    // drained, and it may then hand out one of its own.
    if (queue.empty() || queue.front().type == pause_marker) {
        engine_ctx().game_pad.others_drained();
        return event && engine_ctx().game_pad.take_event(event) ? 1 : 0;
    }
    if (event)
        *event = queue.front();
    // The pad sees each queue event as it is served, so it can keep its own events in time order.
    engine_ctx().game_pad.other_event_served(queue.front());
    queue.pop_front();
    return 1;
}

// Example: a queue of key down, key up, pause, key down gives 2.
int fake_platform::pending_before_pause() const {
    int pending = 0;
    for (const SDL_Event& queued : queue) {
        if (queued.type == pause_marker || queued.type == quit_signal_marker)
            break;
        ++pending;
    }
    return pending;
}

// Looks without removing anything, and never includes pad events. With count 0 the loop ends at
// once and returns 0, even when the signal is set.
int fake_platform::peek_events(SDL_Event* events, int count) {
    int seen = 0;
    if (quit_signal && count > 0) {
        memset(&events[0], 0, sizeof events[0]);
        events[0].type = SDL_QUIT;
        return 1;
    }
    for (const SDL_Event& queued : queue) {
        if (seen == count)
            break;
        events[seen] = queued;
        // Example: a queue of key down, marker, key up with count 5 returns 2, the second being
        // SDL_QUIT.
        if (queued.type == quit_signal_marker) {
            memset(&events[seen], 0, sizeof events[seen]);
            events[seen].type = SDL_QUIT;
            return seen + 1;
        }
        ++seen;
    }
    return seen;
}

// A wait skips every pause at the front. On an empty queue with no signal, it advances the clock
// by wait_step and returns 0, so a waiting loop moves time forward instead of hanging.
int fake_platform::wait_event(SDL_Event* event) {
    while (!queue.empty() && queue.front().type == pause_marker)
        queue.pop_front();
    if (queue.empty() && !quit_signal) {
        clock += wait_step;
        return 0;
    }
    return poll_event(event);
}

// While the gamepad drives a pointer, its position and buttons replace the mouse fields.
uint8_t fake_platform::mouse_state(int* x, int* y) {
    if (engine_ctx().game_pad.has_pointer()) {
        if (x)
            *x = engine_ctx().game_pad.pointer_x();
        if (y)
            *y = engine_ctx().game_pad.pointer_y();
        return engine_ctx().game_pad.pointer_buttons();
    }
    if (x)
        *x = mouse_x;
    if (y)
        *y = mouse_y;
    return mouse_buttons;
}

// Reads the keys array only; key events in the queue do not change it.
uint8_t fake_platform::walk_keys() {
    uint8_t bits = 0;
    if (keys[SDLK_w])
        bits |= walk_up;
    if (keys[SDLK_s])
        bits |= walk_down;
    if (keys[SDLK_a])
        bits |= walk_left;
    if (keys[SDLK_d])
        bits |= walk_right;
    return bits;
}

// Scripted values are served first. After that an LCG starting from 12345 wraps in unsigned
// arithmetic, drops its low bit and masks to 30 bits, giving 0..0x3fffffff. The sequence is the
// same for every new fake_platform.
int fake_platform::random() {
    if (!random_values.empty()) {
        int v = random_values.front();
        random_values.pop_front();
        return v;
    }
    lcg_ = lcg_ * 1103515245u + 12345u;
    return static_cast<int>((lcg_ >> 1) & 0x3fffffff);
}

// The seed is only recorded for tests to read; it does not restart the LCG.
void fake_platform::seed(unsigned seed) {
    last_seed = seed;
}

time_t fake_platform::now() {
    return fixed_now;
}

// Every call is logged. Only channels 0..15 are tracked as playing, and the channel is returned as
// given, even -1.
int fake_platform::play_channel(int channel, Mix_Chunk* chunk, int loops) {
    plays.push_back({channel, chunk, loops});
    if (channel >= 0 && channel < 16)
        playing[channel] = true;
    return channel;
}

int fake_platform::halt_channel(int channel) {
    halts.push_back(channel);
    if (channel >= 0 && channel < 16)
        playing[channel] = false;
    return 0;
}

int fake_platform::channel_playing(int channel) {
    return channel >= 0 && channel < 16 && playing[channel] ? 1 : 0;
}

// Each volume is stored with the number of plays so far, so a test can tell which play it came
// before. The chunk itself is not looked at.
int fake_platform::volume_chunk(Mix_Chunk*, int volume) {
    volumes.push_back({volume, static_cast<int>(plays.size())});
    return volume;
}

int fake_platform::volume_channels(int volume) {
    channels_volume = volume;
    return volume;
}

int fake_platform::volume_music(int volume) {
    music_volume = volume;
    return volume;
}

// Each call is logged as the channel with its left and right levels, and always reports success.
int fake_platform::set_panning(int channel, uint8_t left, uint8_t right) {
    pannings.push_back({channel, {left, right}});
    return 1;
}

int fake_platform::fade_in_music(Mix_Music* music, int loops, int ms) {
    music_calls.push_back({music_call::fade_in, music, loops, ms});
    music_on = true;
    return 0;
}

int fake_platform::fade_out_music(int ms) {
    music_calls.push_back({music_call::fade_out, nullptr, 0, ms});
    // With music_fades_slowly set, music_on stays true until the test clears it.
    if (!music_fades_slowly)
        music_on = false;
    return 1;
}

int fake_platform::halt_music() {
    music_calls.push_back({music_call::halt, nullptr, 0, 0});
    music_on = false;
    return 0;
}

int fake_platform::music_playing() {
    return music_on ? 1 : 0;
}

void fake_platform::push(const SDL_Event& event) {
    queue.push_back(event);
}

void fake_platform::push_key_down(SDLKey sym, uint16_t unicode) {
    push(key_event(sym, unicode));
}

void fake_platform::push_key_up(SDLKey sym) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = sym;
    push(e);
}

SDL_Event key_event(SDLKey sym, uint16_t unicode) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

// The `state` argument is only used for button events; a motion keeps its mask in `button`.
SDL_Event mouse_event(uint8_t type, int x, int y, uint8_t button, uint8_t state) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = button;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
    } else {
        e.button.button = button;
        e.button.state = state;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
    }
    return e;
}

void fake_platform::push_mouse_down(int x, int y, uint8_t button) {
    push(mouse_event(SDL_MOUSEBUTTONDOWN, x, y, button, SDL_PRESSED));
}

void fake_platform::push_mouse_up(int x, int y, uint8_t button) {
    push(mouse_event(SDL_MOUSEBUTTONUP, x, y, button, SDL_RELEASED));
}

void fake_platform::push_mouse_motion(int x, int y, uint8_t state) {
    push(mouse_event(SDL_MOUSEMOTION, x, y, state, 0));
}

void fake_platform::push_pause() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = pause_marker;
    push(e);
}

// Each byte's code serves as both the key and the Unicode value. Going through unsigned char keeps
// bytes above 127 at 128..255.
void fake_platform::type_line(const std::string& text) {
    push_pause();
    for (unsigned char c : text) {
        push_key_down(static_cast<SDLKey>(c), c);
        push_key_up(static_cast<SDLKey>(c));
    }
    push_key_down(SDLK_RETURN, 13);
    push_key_up(SDLK_RETURN);
}

// An ordinary SDL_QUIT is served in queue order and, unlike push_quit_signal, never sets
// quit_signal.
void fake_platform::push_quit() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    push(e);
}

void fake_platform::push_quit_signal() {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = quit_signal_marker;
    push(e);
}

int fake_platform::pad_start() {
    return pad_support ? 1 : 0;
}

// Counts the rescan and closes the pad; reopening is left to the program.
int fake_platform::pad_rescan() {
    ++pad_rescans;
    pad_is_open = false;
    return pad_start();
}

// Example: with pad_gone_unseen set and the pad open, pulling it out still counts 1 until a rescan
// closes it.
int fake_platform::pad_count() {
    return pad_support && (pad_plugged || (pad_gone_unseen && pad_is_open)) ? 1 : 0;
}

// Only index 0 opens, and only while support is on and a pad is plugged in.
int fake_platform::pad_open(int index) {
    pad_is_open = pad_support && pad_plugged && index == 0;
    return pad_is_open ? 1 : 0;
}

void fake_platform::pad_update() {
    ++pad_updates;
    // A pad pulled out reads as one at rest, as sdl12-compat's does, or
    // keeps its last state, as classic SDL 1.2's does.
    if (!pad_plugged && !pad_keeps_state_when_pulled) {
        memset(pad_axes, 0, sizeof pad_axes);
        memset(pad_buttons, 0, sizeof pad_buttons);
    }
}

// Axes 0..7 are read only while the pad is open; any other case reads 0, as does pad_button for
// buttons outside 0..15.
int fake_platform::pad_axis(int axis) {
    return pad_is_open && axis >= 0 && axis < 8 ? pad_axes[axis] : 0;
}

int fake_platform::pad_button(int button) {
    return pad_is_open && button >= 0 && button < 16 ? pad_buttons[button] : 0;
}

// The plug state is set before the gamepad starts, so start-up sees it, and the start is stamped
// with the current clock.
void fake_platform::start_pad(bool plugged) {
    pad_plugged = plugged;
    engine_ctx().game_pad.start(*this, clock);
}
