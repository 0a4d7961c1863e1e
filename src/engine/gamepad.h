// The gamepad: a twin-stick pad read through the engine's seam. In the menus
// its left stick moves the game's pointer, A or Start clicks where it points
// and B is Escape, all as ordinary mouse and key events; the game reads the
// sticks, triggers and shoulders itself. The mouse and the keys keep working
// beside it: the first input of either kind takes over the pointer, and the
// events of both are served in the order they happened.
//
// The layout is that of SDL's game controllers, which sdl12-compat hands to
// SDL 1.2 programs when SDL12COMPAT_USE_GAME_CONTROLLERS is 1 (the launcher
// sets it): whatever the pad, the sticks, triggers and buttons come in this
// order.
#pragma once

#include <SDL.h>
#include <stdint.h>

class platform_seam;

enum pad_axis {
    pad_left_x = 0,
    pad_left_y = 1,
    pad_right_x = 2,
    pad_right_y = 3,
    pad_left_trigger = 4,
    pad_right_trigger = 5,
    pad_axis_count = 6
};

enum pad_button {
    pad_a = 0,
    pad_b = 1,
    pad_x = 2,
    pad_y = 3,
    pad_back = 4,
    pad_guide = 5,
    pad_start = 6,
    pad_left_stick = 7,
    pad_right_stick = 8,
    pad_left_shoulder = 9,
    pad_right_shoulder = 10,
    pad_button_count = 11
};

// Stick values inside this distance from the centre (of 32767) count as the
// stick at rest: worn sticks never quite centre.
const int pad_dead_zone = 8000;
// A trigger counts as pulled past this value (of 32767).
const int pad_trigger_pulled = 16000;
// The pointer's speed in the menus at full deflection, picture pixels a second.
const float pad_pointer_speed = 500.0f;
// With no pad open, how often the pads are looked for again (SDL 1.2 tells
// of no pad plugged in later): milliseconds.
const uint32_t pad_rescan_interval = 2000;
// With a pad open, how often the seam is asked whether it is still plugged
// in, milliseconds. Classic SDL 1.2 keeps a pulled-out pad's last state, so a
// trigger held at the unplug would go on firing until this notices.
const uint32_t pad_presence_interval = 100;
// In a game the right stick puts the pointer this far from the figure, in
// pixels: beyond the 70 within which the spray does not fire.
const float pad_aim_distance = 120.0f;
// After a game frame the left stick walks rather than moves the pointer for
// this long, milliseconds: past it the menus have it again.
const uint32_t pad_walk_hold = 200;
// How often the pad is read, milliseconds: every pass at 60 a second.
const uint32_t pad_look_interval = 10;

class gamepad {
public:
    // Starts the seam's joystick side and opens the first pad, if any. A
    // machine without joystick support simply has no pad.
    void start(platform_seam& seam, uint32_t now);

    // Reads the pad at `now` (ms) when pad_look_interval has passed: moves the
    // pointer with the left stick and queues the events of its buttons. While
    // no pad is open, looks for one every pad_rescan_interval; an open pad
    // that the seam no longer counts is closed, its state dropped at once,
    // and one left at rest that long is opened afresh (found gone or not).
    // (mouse_x, mouse_y) is where the mouse points, where the pad's pointer
    // starts. `older_events` is how many events of the window's queue (keys,
    // mouse) are pending now: they happened before anything this look makes.
    void look(platform_seam& seam, uint32_t now, int mouse_x, int mouse_y, int older_events);

    // Takes the oldest queued event of the pad into `event` when no pending
    // event of the window's queue is older; 0 when none is due.
    int take_event(SDL_Event* event);

    // The seam served `event` from the window's queue: the pad's events move
    // up behind it, and a mouse motion or button takes the pointer back.
    void other_event_served(const SDL_Event& event);

    // The window's queue turned out empty: every queued pad event is due.
    void others_drained();

    // 1 while the pad has the pointer; (x, y) then is where it points, in
    // picture pixels, and `buttons` the mouse buttons it holds.
    int has_pointer() const { return pointer_ ? 1 : 0; }
    int pointer_x() const { return static_cast<int>(x_); }
    int pointer_y() const { return static_cast<int>(y_); }
    uint8_t pointer_buttons() const;

    // 1 while a pad is open.
    int is_open() const { return open_ ? 1 : 0; }

    // A stick's value with the dead zone taken out, -1 to 1 (0 at rest).
    float stick(pad_axis axis) const;
    // 1 while the button is held, or the trigger pulled past
    // pad_trigger_pulled.
    int held(pad_button button) const;
    int pulled(pad_axis trigger) const;

    // A game frame at `now` (ms): the left stick walks the figure for the next
    // pad_walk_hold ms instead of moving the pointer.
    void note_walking(uint32_t now);

    // The right stick aims: when it is pushed, the pointer goes on its
    // direction pad_aim_distance from (x, y), inside the picture. 1 when it
    // moved the pointer.
    int aim_from(float x, float y);

    // The mouse buttons that the triggers and shoulders stand for in a game:
    // right trigger or shoulder the left button (spray), left trigger or
    // shoulder the right button (bomb); both, both (which fires nothing).
    uint8_t fire_buttons() const;

    // Forgets everything (tests).
    void reset();

private:
    void queue(const SDL_Event& event);
    void press(pad_button button, int now_held);
    void read_state(platform_seam& seam);
    bool at_rest() const;
    void lose(uint32_t now);
    void move_pointer(uint32_t now, uint32_t since, int mouse_x, int mouse_y);

    bool started_ = false;
    bool open_ = false;
    bool pointer_ = false;
    float x_ = 0;
    float y_ = 0;
    uint32_t last_look_ = 0;
    uint32_t last_scan_ = 0;
    uint32_t last_presence_ = 0;
    uint32_t last_active_ = 0;  // when the open pad last read other than at rest
    uint32_t last_walk_ = 0;
    bool walked_ = false;
    int axes_[pad_axis_count] = {};
    uint8_t buttons_[pad_button_count] = {};
    // What the menus saw of the buttons that make events.
    uint8_t was_held_[pad_button_count] = {};
    enum { queue_size = 16 };
    SDL_Event queue_[queue_size];
    // For each queued event, how many events of the window's queue happened
    // before it and have not been served yet.
    int behind_[queue_size] = {};
    int queued_ = 0;
    // The window's events pending at the look in progress.
    int older_ = 0;
};

// The program's pad is the engine context's game_pad.
