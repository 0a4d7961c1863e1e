#include "engine/platform.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/game_random.h"
#include "engine/game_window.h"
#include "engine/gamepad.h"
#include "engine/held_keys.h"
#include "engine/input_devices.h"
#include "engine/key_repeat_guard.h"
#include "gfx/picture_window.h"
#include "gfx/text_io.h"

namespace {

// Set by the signal handler and never cleared by the program: every loop
// that asks after it (the splash screens, the text input, the main loop)
// sees the request, so none can swallow it. SDL 1.2 would turn these signals
// into one SDL_QUIT itself, but its handler pushes the event under the event
// queue's lock: a signal that arrives while the main loop holds that lock in
// SDL_PollEvent deadlocks the game. A flag is all a handler may safely touch.
volatile sig_atomic_t quit_signal = 0;

void on_quit_signal(int) {
    quit_signal = 1;
}

// While a termination request stands, each poll or wait yields SDL_QUIT.
bool give_quit_event(platform_seam& seam, SDL_Event* event) {
    if (!seam.quit_requested())
        return false;
    // A null event only asks whether one is pending, as with SDL_PollEvent.
    if (event) {
        memset(event, 0, sizeof *event);
        event->type = SDL_QUIT;
    }
    return true;
}

bool is_return(SDLKey sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

// Alt+Return belongs to the window: it switches fullscreen, in every loop
// that reads events (the menus, a game, the text entries), and neither its
// press nor its release reaches the game as a Return. True when `event` was
// such a key.
bool take_window_key(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && is_return(event.key.keysym.sym) &&
        (event.key.keysym.mod & KMOD_ALT) != 0) {
        engine_ctx().window_return_held = true;
        toggle_fullscreen();
        return true;
    }
    if (event.type == SDL_KEYUP && engine_ctx().window_return_held &&
        is_return(event.key.keysym.sym)) {
        engine_ctx().window_return_held = false;
        return true;
    }
    return false;
}

// Mouse positions come in window pixels; the game sees the 640 x 480 picture.
void map_pointer(SDL_Event* event) {
    int x = 0;
    int y = 0;
    switch (event->type) {
        case SDL_MOUSEMOTION:
            x = event->motion.x;
            y = event->motion.y;
            pointer_to_picture(&x, &y);
            event->motion.x = static_cast<Uint16>(x);
            event->motion.y = static_cast<Uint16>(y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            x = event->button.x;
            y = event->button.y;
            pointer_to_picture(&x, &y);
            event->button.x = static_cast<Uint16>(x);
            event->button.y = static_cast<Uint16>(y);
            break;
        default:
            break;
    }
}

// The font's text input takes plain function pointers; these forward to the
// seam in force, so that a test's seam drives it too and a termination
// request reaches it.
uint32_t seam_ticks() {
    return engine_ctx().seam->ticks();
}
void seam_delay(uint32_t ms) {
    engine_ctx().seam->delay(ms);
}
int seam_poll(SDL_Event* e) {
    return engine_ctx().seam->poll_event(e);
}
int seam_wait(SDL_Event* e) {
    return engine_ctx().seam->wait_event(e);
}
int seam_quit() {
    return engine_ctx().seam->quit_requested();
}

void hand_text_input_the_seam() {
    gfx_ctx().text_input_io = text_io{seam_ticks, seam_delay, seam_poll, seam_wait, seam_quit};
}

}  // namespace

platform_seam& platform() {
    return *engine_ctx().seam;
}

// The default seam hands the text input the same calls SDL would answer,
// plus the termination request that SDL's own functions know nothing of.
void set_platform(platform_seam* seam) {
    engine_context& context = engine_ctx();
    context.seam = seam ? seam : &context.default_seam;
    hand_text_input_the_seam();
}

void catch_quit_signals() {
    const int signals[] = {SIGINT, SIGTERM};
    for (int sig : signals) {
        struct sigaction current;
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = on_quit_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // SDL installs its own handler only where it finds the default, so
        // with this one in place it leaves these signals alone.
        sigaction(sig, &action, nullptr);
    }
    hand_text_input_the_seam();
}

void forget_quit_request() {
    quit_signal = 0;
}

uint32_t platform_seam::ticks() {
    return SDL_GetTicks();
}
void platform_seam::delay(uint32_t ms) {
    SDL_Delay(ms);
}

int platform_seam::quit_requested() {
    return quit_signal ? 1 : 0;
}

// Where the mouse points in the picture, for the pad's pointer to start at.
void sdl_mouse(int* x, int* y) {
    SDL_GetMouseState(x, y);
    pointer_to_picture(x, y);
}

namespace {

#ifdef __EMSCRIPTEN__
// The browser's SDL numbers keys by their USB usage (SDL 2's scancodes); the
// game knows a key's place as SDL 1.2 on X11 gives it, the X keycode. The
// places of the letters, digits, punctuation, arrows and the keys the game
// and its settings use; 0 (no place) for the others, which the walking keys
// then tell by their letter.
const uint8_t x11_place_of_usb[83] = {
    0,  0,  0,  0,  38, 56, 54, 40, 26, 41, 42, 43,  31, 44, 45, 46, 58,  57,  32,  33, 24,
    27, 39, 28, 30, 55, 25, 53, 29, 52, 10, 11, 12,  13, 14, 15, 16, 17,  18,  19,  36, 9,
    22, 23, 65, 20, 21, 34, 35, 51, 0,  47, 48, 49,  59, 60, 61, 0,  0,   0,   0,   0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  110, 0,  0,  0,  0,  114, 113, 116, 111};

void place_browser_key(SDL_Event* event) {
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return;
    const int usb = event->key.keysym.scancode;
    event->key.keysym.scancode =
        static_cast<SDL_Scancode>(usb >= 0 && usb < 83 ? x11_place_of_usb[usb] : 0);
}
#endif

// SDL_PeepEvents over the whole queue (pumped by the caller): copies up to
// `count` events from its front into `events` (null: only counts them) and
// takes them away when `take` is set; how many, or -1.
int peep_sdl_events(SDL_Event* events, int count, bool take) {
#ifdef __EMSCRIPTEN__
    SDL_Event* held_events = engine_ctx().held_events;
    int& held_count = engine_ctx().held_count;
    SDL_Event event;
    while (held_count < 128 && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) {
        place_browser_key(&event);
        held_events[held_count++] = event;
    }
    const int n = count < held_count ? count : held_count;
    if (events)
        memcpy(events, held_events, sizeof(SDL_Event) * n);
    if (take) {
        memmove(held_events, held_events + n, sizeof(SDL_Event) * (held_count - n));
        held_count -= n;
    }
    return n;
#else
    if (!events)
        return SDL_PollEvent(nullptr);
    return SDL_PeepEvents(events, count, take ? SDL_GETEVENT : SDL_PEEKEVENT, SDL_ALLEVENTS);
#endif
}

// Whether `event`, just taken from SDL's queue, is a repeat of a key that is
// no longer held (engine/key_repeat_guard.h), on a runtime that makes such
// repeats: the events still queued tell a quick tap from one.
bool stale_repeat(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || !runtime_repeats_released_keys())
        return false;
#ifdef __EMSCRIPTEN__
    // The browser's SDL repeats only keys that are held.
    return false;
#else
    SDL_Event behind[128];
    const int seen = peep_sdl_events(behind, 128, false);
    int key_count = 0;
    const uint8_t* key_state = SDL_GetKeyState(&key_count);
    return is_orphan_repeat(event, key_state, key_count, behind, seen > 0 ? seen : 0);
#endif
}

}  // namespace

// An event from SDL's queue (pumped by the caller), with the window's keys
// and the repeats of released keys taken out and positions mapped: 1 when
// `event` holds one, 0 when the queue is empty, -1 when SDL cannot give
// events. The pad hears of every event taken, so that its own come in their
// turn.
int take_sdl_event(SDL_Event* event) {
    for (;;) {
        const int got = peep_sdl_events(event, 1, true);
        if (got <= 0)
            return got < 0 ? -1 : 0;
        // Dropped before anything hears of it: no player pressed it, and the
        // held keys must not count the key as down again.
        if (stale_repeat(*event))
            continue;
        engine_ctx().game_pad.other_event_served(*event);
        // Every key that goes down or up, even one the window takes.
        walking_keys().note(*event);
        if (take_window_key(*event))
            continue;
        map_pointer(event);
        return 1;
    }
}

namespace {

// How many events wait in SDL's queue (pumped by the caller); SDL 1.2 keeps
// at most 128.
int sdl_pending() {
    SDL_Event ahead[128];
    const int seen = peep_sdl_events(ahead, 128, false);
    return seen > 0 ? seen : 0;
}

// The oldest event of the pad and of SDL's queue together: 1 when `event`
// holds one, 0 when there is none, -1 when SDL cannot give events (the pad's
// may still come).
int take_oldest_event(platform_seam& seam, SDL_Event* event) {
    int mx = 0;
    int my = 0;
    sdl_mouse(&mx, &my);
    // Pumped before the pad is read: what SDL holds now happened first.
    SDL_PumpEvents();
    engine_ctx().game_pad.look(seam, SDL_GetTicks(), mx, my, sdl_pending());
    if (engine_ctx().game_pad.take_event(event))
        return 1;
    const int got = take_sdl_event(event);
    if (got > 0)
        return 1;
    engine_ctx().game_pad.others_drained();
    return engine_ctx().game_pad.take_event(event) ? 1 : got;
}

}  // namespace

int platform_seam::pad_event(SDL_Event* event, uint32_t now, int mouse_x, int mouse_y,
                             int older_events) {
    engine_ctx().game_pad.look(*this, now, mouse_x, mouse_y, older_events);
    return engine_ctx().game_pad.take_event(event);
}

int platform_seam::poll_event(SDL_Event* event) {
    if (give_quit_event(*this, event))
        return 1;
    // A null event only asks whether one is pending.
    if (!event) {
        SDL_PumpEvents();
        return peep_sdl_events(nullptr, 1, false) > 0 ? 1 : 0;
    }
    return take_oldest_event(*this, event) > 0 ? 1 : 0;
}

int platform_seam::peek_events(SDL_Event* events, int count) {
    if (count <= 0)
        return 0;
    if (give_quit_event(*this, events))
        return 1;
    SDL_PumpEvents();
    const int seen = peep_sdl_events(events, count, false);
    for (int i = 0; i < seen; ++i)
        map_pointer(&events[i]);
    return seen < 0 ? 0 : seen;
}

// SDL_WaitEvent's own loop (pump, take one event, else sleep 10 ms), which
// also wakes up for a termination request.
int platform_seam::wait_event(SDL_Event* event) {
    for (;;) {
        if (give_quit_event(*this, event))
            return 1;
        const int got = take_oldest_event(*this, event);
        if (got != 0)
            return got > 0 ? 1 : 0;
        SDL_Delay(10);
    }
}
uint8_t platform_seam::mouse_state(int* x, int* y) {
    if (engine_ctx().game_pad.has_pointer()) {
        if (x)
            *x = engine_ctx().game_pad.pointer_x();
        if (y)
            *y = engine_ctx().game_pad.pointer_y();
        return engine_ctx().game_pad.pointer_buttons();
    }
    int wx = 0;
    int wy = 0;
    const uint8_t buttons = SDL_GetMouseState(&wx, &wy);
    pointer_to_picture(&wx, &wy);
    if (x)
        *x = wx;
    if (y)
        *y = wy;
    return buttons;
}
uint8_t platform_seam::walk_keys() {
    return walking_keys().walk_bits();
}
int platform_seam::random() {
    return engine_ctx().program_random.next();
}
void platform_seam::seed(unsigned seed) {
    engine_ctx().program_random.seed(seed);
}
time_t platform_seam::now() {
    return time(nullptr);
}

int platform_seam::play_channel(int channel, Mix_Chunk* chunk, int loops) {
    return Mix_PlayChannelTimed(channel, chunk, loops, -1);
}
int platform_seam::halt_channel(int channel) {
    return Mix_HaltChannel(channel);
}
int platform_seam::channel_playing(int channel) {
    return Mix_Playing(channel);
}
int platform_seam::volume_chunk(Mix_Chunk* chunk, int volume) {
#ifdef __EMSCRIPTEN__
    // The browser's mixer has no volume per sound: each plays at its
    // channel's volume.
    (void)chunk;
    (void)volume;
    return MIX_MAX_VOLUME;
#else
    return Mix_VolumeChunk(chunk, volume);
#endif
}
int platform_seam::volume_channels(int volume) {
    return Mix_Volume(-1, volume);
}
int platform_seam::volume_music(int volume) {
    return Mix_VolumeMusic(volume);
}
int platform_seam::set_panning(int channel, uint8_t left, uint8_t right) {
    return Mix_SetPanning(channel, left, right);
}
int platform_seam::fade_in_music(Mix_Music* music, int loops, int ms) {
#ifdef __EMSCRIPTEN__
    // The browser's mixer fades nothing in: the piece starts at once.
    (void)ms;
    return Mix_PlayMusic(music, loops);
#else
    return ms > 0 ? Mix_FadeInMusic(music, loops, ms) : Mix_PlayMusic(music, loops);
#endif
}
int platform_seam::fade_out_music(int ms) {
    return Mix_FadeOutMusic(ms);
}
int platform_seam::halt_music() {
    return Mix_HaltMusic();
}
int platform_seam::music_playing() {
    return Mix_PlayingMusic();
}

namespace {

// Whether the open pad has left the system.
bool open_pad_gone() {
    return engine_ctx().open_pad && engine_ctx().open_pad_name[0] != '\0' &&
           input_device_listed(engine_ctx().open_pad_name) == 0;
}

}  // namespace

int platform_seam::pad_start() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return 0;
    // The pad is read when the game asks, not queued as events. Set once:
    // SDL 1.2 empties the whole event queue whenever a type is set to be
    // ignored, so doing it at every look for a new pad (every 2 s) threw
    // away keys and clicks; the setting outlives the joystick subsystem's
    // restarts.
    static bool pad_events_ignored = false;
    if (!pad_events_ignored) {
        SDL_JoystickEventState(SDL_IGNORE);
        pad_events_ignored = true;
    }
    return 1;
}
int platform_seam::pad_rescan() {
    if (engine_ctx().open_pad)
        SDL_JoystickClose(engine_ctx().open_pad);
    engine_ctx().open_pad = nullptr;
    engine_ctx().open_pad_name[0] = '\0';
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return pad_start();
}
int platform_seam::pad_count() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) || open_pad_gone())
        return 0;
    return SDL_NumJoysticks();
}
int platform_seam::pad_open(int index) {
    if (engine_ctx().open_pad)
        SDL_JoystickClose(engine_ctx().open_pad);
    engine_ctx().open_pad = SDL_JoystickOpen(index);
    engine_ctx().open_pad_name[0] = '\0';
    const char* name = engine_ctx().open_pad ? SDL_JoystickName(index) : nullptr;
    if (name && strlen(name) < sizeof engine_ctx().open_pad_name && input_device_listed(name) == 1)
        snprintf(engine_ctx().open_pad_name, sizeof engine_ctx().open_pad_name, "%s", name);
    return engine_ctx().open_pad ? 1 : 0;
}
void platform_seam::pad_update() {
    if (engine_ctx().open_pad)
        SDL_JoystickUpdate();
}
int platform_seam::pad_axis(int axis) {
    if (!engine_ctx().open_pad || axis < 0 || axis >= SDL_JoystickNumAxes(engine_ctx().open_pad))
        return 0;
    return SDL_JoystickGetAxis(engine_ctx().open_pad, axis);
}
int platform_seam::pad_button(int button) {
    if (!engine_ctx().open_pad || button < 0 ||
        button >= SDL_JoystickNumButtons(engine_ctx().open_pad))
        return 0;
    return SDL_JoystickGetButton(engine_ctx().open_pad, button);
}

pad_play_reading platform_seam::pad_play(float figure_x, float figure_y) {
    engine_ctx().game_pad.aim_from(figure_x, figure_y);
    pad_play_reading reading;
    reading.walk_x = engine_ctx().game_pad.stick(pad_left_x);
    reading.walk_y = engine_ctx().game_pad.stick(pad_left_y);
    reading.buttons = engine_ctx().game_pad.fire_buttons();
    return reading;
}
