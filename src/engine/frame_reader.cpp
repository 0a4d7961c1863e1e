#include "engine/frame_reader.h"

#include "engine/current_context.h"
#include "engine/engine_start.h"
#include "engine/gamepad.h"
#include "engine/platform.h"

SDLKey pause_key() {
    return engine_ctx().pause_key_now;
}

void set_pause_key(SDLKey key) {
    if (key != SDLK_ESCAPE && key != SDLK_UNKNOWN)
        engine_ctx().pause_key_now = key;
}

frame_event frame_event_of(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                return frame_event_escape;
            if (event.key.keysym.sym == engine_ctx().pause_key_now)
                return frame_event_pause_key;
            return frame_event_press;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_JOYBUTTONDOWN:
            return frame_event_press;
        case SDL_ACTIVEEVENT:
            // Only losing the input focus pauses; a lost mouse focus or an
            // iconified window that keeps the keyboard does not.
            if (event.active.gain == 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0)
                return frame_event_focus_lost;
            return frame_event_none;
        default:
            return frame_event_none;
    }
}

namespace {

int16_t clamp_to(int value, int size) {
    if (value < 0)
        return 0;
    if (value > size - 1)
        return static_cast<int16_t>(size - 1);
    return static_cast<int16_t>(value);
}

}  // namespace

int16_t clamp_pointer_x(int x) {
    return clamp_to(x, game_screen_width);
}

int16_t clamp_pointer_y(int y) {
    return clamp_to(y, game_screen_height);
}

void frame_reader::start() {
    last_ticks_ = platform().ticks();
    clock_ = last_ticks_;
}

void frame_reader::read(const SDL_Event& event, float figure_x, float figure_y, bool figure_walks,
                        frame_input& input) {
    const uint32_t now = platform().ticks();
    // Unsigned difference: right across the wrap of the tick count. A stall
    // counts as the longest step, so the clock never jumps.
    uint32_t step = now - last_ticks_;
    if (step > longest_clock_step_ms)
        step = longest_clock_step_ms;
    last_ticks_ = now;
    clock_ += step;

    if (figure_walks)
        engine_ctx().game_pad.note_walking(now);
    read_frame_controls(event, figure_x, figure_y, input);
    input.clock = clock_;
}

void read_frame_controls(const SDL_Event& event, float figure_x, float figure_y,
                         frame_input& input) {
    const uint32_t clock = input.clock;
    input = frame_input();
    input.clock = clock;
    input.event = frame_event_of(event);

    input.walk_keys = platform().walk_keys();

    // The pad first: its right stick may move the pointer read next.
    const pad_play_reading pad = platform().pad_play(figure_x, figure_y);
    input.pad_walk_x = pad.walk_x;
    input.pad_walk_y = pad.walk_y;
    input.pad_buttons = pad.buttons;

    int mx = 0;
    int my = 0;
    input.mouse_buttons = platform().mouse_state(&mx, &my);
    input.pointer_x = clamp_pointer_x(mx);
    input.pointer_y = clamp_pointer_y(my);
}
