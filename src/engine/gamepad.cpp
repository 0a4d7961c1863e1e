#include "engine/gamepad.h"

#include <math.h>
#include <string.h>

#include "engine/platform.h"

namespace {

const int picture_w = 640;
const int picture_h = 480;

float without_dead_zone(int value) {
    if (value > -pad_dead_zone && value < pad_dead_zone)
        return 0.0f;
    const float span = 32767.0f - static_cast<float>(pad_dead_zone);
    const float past =
        static_cast<float>(value > 0 ? value - pad_dead_zone : value + pad_dead_zone);
    float v = past / span;
    if (v > 1.0f)
        v = 1.0f;
    if (v < -1.0f)
        v = -1.0f;
    return v;
}

float clamp_to(float v, float low, float high) {
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

void gamepad::start(platform_seam& seam, uint32_t now) {
    reset();
    started_ = seam.pad_start() != 0;
    last_scan_ = now;
    last_look_ = now;
    last_presence_ = now;
    last_active_ = now;
    if (started_ && seam.pad_count() > 0)
        open_ = seam.pad_open(0) != 0;
}

void gamepad::look(platform_seam& seam, uint32_t now, int mouse_x, int mouse_y, int older_events) {
    // Only events still pending can be older than the pad's: the others were
    // served (or dropped) since.
    older_ = older_events > 0 ? older_events : 0;
    for (int i = 0; i < queued_; ++i) {
        if (behind_[i] > older_)
            behind_[i] = older_;
    }
    if (!started_)
        return;
    const uint32_t since = now - last_look_;
    if (since < pad_look_interval)
        return;
    last_look_ = now;
    // A pad pulled out: classic SDL 1.2 goes on reporting its last state,
    // and only the seam's count tells that it has gone.
    if (open_ && now - last_presence_ >= pad_presence_interval) {
        last_presence_ = now;
        if (seam.pad_count() < 1)
            lose(now);
    }
    // Where the seam cannot tell (sdl12-compat names a pad otherwise than
    // the kernel does), a pulled-out pad reads at rest: one left at rest for
    // pad_rescan_interval is opened afresh, which finds it gone or there
    // still, and costs a player who holds nothing on it nothing.
    if (open_ && now - last_active_ >= pad_rescan_interval &&
        now - last_scan_ >= pad_rescan_interval) {
        last_scan_ = now;
        last_active_ = now;
        if (!seam.pad_rescan() || seam.pad_count() < 1 || !seam.pad_open(0))
            lose(now);
    }
    if (!open_) {
        if (now - last_scan_ < pad_rescan_interval)
            return;
        last_scan_ = now;
        if (seam.pad_rescan() && seam.pad_count() > 0)
            open_ = seam.pad_open(0) != 0;
        if (!open_)
            return;
        last_presence_ = now;
        last_active_ = now;
        memset(was_held_, 0, sizeof was_held_);
    }
    read_state(seam);
    if (!at_rest())
        last_active_ = now;
    move_pointer(now, since, mouse_x, mouse_y);
    // A click before any move of the stick is where the mouse points.
    if (!pointer_ && (buttons_[pad_a] || buttons_[pad_start])) {
        pointer_ = true;
        x_ = clamp_to(static_cast<float>(mouse_x), 0.0f, picture_w - 1.0f);
        y_ = clamp_to(static_cast<float>(mouse_y), 0.0f, picture_h - 1.0f);
    }
    press(pad_a, buttons_[pad_a]);
    press(pad_start, buttons_[pad_start]);
    press(pad_b, buttons_[pad_b]);
}

void gamepad::read_state(platform_seam& seam) {
    seam.pad_update();
    for (int a = 0; a < pad_axis_count; ++a)
        axes_[a] = seam.pad_axis(a);
    for (int b = 0; b < pad_button_count; ++b)
        buttons_[b] = seam.pad_button(b) ? 1 : 0;
}

bool gamepad::at_rest() const {
    const pad_axis sticks[] = {pad_left_x, pad_left_y, pad_right_x, pad_right_y};
    for (pad_axis axis : sticks) {
        if (stick(axis) != 0.0f)
            return false;
    }
    if (axes_[pad_left_trigger] > pad_trigger_pulled ||
        axes_[pad_right_trigger] > pad_trigger_pulled)
        return false;
    for (uint8_t button : buttons_) {
        if (button)
            return false;
    }
    return true;
}

void gamepad::lose(uint32_t now) {
    // Nothing of the pad stays held: the menus see its buttons let go, a game
    // sees no trigger, stick or shoulder, and the mouse has the pointer.
    memset(axes_, 0, sizeof axes_);
    memset(buttons_, 0, sizeof buttons_);
    press(pad_a, 0);
    press(pad_start, 0);
    press(pad_b, 0);
    pointer_ = false;
    open_ = false;
    // Looked for again once pad_rescan_interval has passed.
    last_scan_ = now;
}

void gamepad::move_pointer(uint32_t now, uint32_t since, int mouse_x, int mouse_y) {
    // The left stick moves the pointer; its first move takes the pointer
    // over from where the mouse points.
    const bool walking = walked_ && now - last_walk_ < pad_walk_hold;
    const float dx = walking ? 0.0f : stick(pad_left_x);
    const float dy = walking ? 0.0f : stick(pad_left_y);
    if (dx == 0.0f && dy == 0.0f)
        return;
    if (!pointer_) {
        pointer_ = true;
        x_ = static_cast<float>(mouse_x);
        y_ = static_cast<float>(mouse_y);
    }
    // A long pause (the program busy) moves the pointer no further than a
    // tenth of a second would.
    const float seconds = static_cast<float>(since < 100 ? since : 100) / 1000.0f;
    const int old_x = pointer_x();
    const int old_y = pointer_y();
    x_ = clamp_to(x_ + dx * pad_pointer_speed * seconds, 0.0f, picture_w - 1.0f);
    y_ = clamp_to(y_ + dy * pad_pointer_speed * seconds, 0.0f, picture_h - 1.0f);
    if (pointer_x() == old_x && pointer_y() == old_y)
        return;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.state = pointer_buttons();
    e.motion.x = static_cast<Uint16>(pointer_x());
    e.motion.y = static_cast<Uint16>(pointer_y());
    e.motion.xrel = static_cast<Sint16>(pointer_x() - old_x);
    e.motion.yrel = static_cast<Sint16>(pointer_y() - old_y);
    queue(e);
}

void gamepad::press(pad_button button, int now_held) {
    if (now_held == was_held_[button])
        return;
    was_held_[button] = static_cast<uint8_t>(now_held);
    SDL_Event e;
    memset(&e, 0, sizeof e);
    if (button == pad_b) {
        // B is Escape.
        e.type = now_held ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = now_held ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.unicode = now_held ? 27 : 0;
        queue(e);
        return;
    }
    // A and Start click where the pointer is.
    if (!pointer_)
        return;
    e.type = now_held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = now_held ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(pointer_x());
    e.button.y = static_cast<Uint16>(pointer_y());
    queue(e);
}

void gamepad::queue(const SDL_Event& event) {
    // A full queue drops the newest: the menus take one event a pass, the
    // pad makes a few at most between two.
    if (queued_ == queue_size)
        return;
    queue_[queued_] = event;
    // The window's events pending now happened before this one.
    behind_[queued_] = older_;
    ++queued_;
}

int gamepad::take_event(SDL_Event* event) {
    if (queued_ == 0 || !event || behind_[0] > 0)
        return 0;
    *event = queue_[0];
    --queued_;
    memmove(&queue_[0], &queue_[1], sizeof queue_[0] * static_cast<size_t>(queued_));
    memmove(&behind_[0], &behind_[1], sizeof behind_[0] * static_cast<size_t>(queued_));
    return 1;
}

void gamepad::other_event_served(const SDL_Event& event) {
    for (int i = 0; i < queued_; ++i) {
        if (behind_[i] > 0)
            --behind_[i];
    }
    if (older_ > 0)
        --older_;
    // The mouse was used: its position and buttons count again. A click
    // counts as much as a move, or it would be lost under the pad's pointer
    // until the mouse moved.
    if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
        event.type == SDL_MOUSEBUTTONUP)
        pointer_ = false;
}

void gamepad::others_drained() {
    older_ = 0;
    for (int i = 0; i < queued_; ++i)
        behind_[i] = 0;
}

void gamepad::note_walking(uint32_t now) {
    walked_ = true;
    last_walk_ = now;
}

int gamepad::aim_from(float x, float y) {
    const float ax = stick(pad_right_x);
    const float ay = stick(pad_right_y);
    if (!open_ || (ax == 0.0f && ay == 0.0f))
        return 0;
    const float length = sqrtf(ax * ax + ay * ay);
    pointer_ = true;
    x_ = clamp_to(x + ax / length * pad_aim_distance, 0.0f, picture_w - 1.0f);
    y_ = clamp_to(y + ay / length * pad_aim_distance, 0.0f, picture_h - 1.0f);
    return 1;
}

uint8_t gamepad::fire_buttons() const {
    uint8_t buttons = 0;
    if (pulled(pad_right_trigger) || held(pad_right_shoulder))
        buttons |= SDL_BUTTON_LMASK;
    if (pulled(pad_left_trigger) || held(pad_left_shoulder))
        buttons |= SDL_BUTTON_RMASK;
    return buttons;
}

uint8_t gamepad::pointer_buttons() const {
    return (buttons_[pad_a] || buttons_[pad_start]) ? SDL_BUTTON_LMASK : 0;
}

float gamepad::stick(pad_axis axis) const {
    return without_dead_zone(axes_[axis]);
}

int gamepad::held(pad_button button) const {
    return open_ && buttons_[button] ? 1 : 0;
}

int gamepad::pulled(pad_axis trigger) const {
    return open_ && axes_[trigger] > pad_trigger_pulled ? 1 : 0;
}

void gamepad::reset() {
    *this = gamepad();
}
