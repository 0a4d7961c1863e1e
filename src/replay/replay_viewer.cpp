#include "replay/replay_viewer.h"

#include <stdio.h>
#include <string.h>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/screen_present.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "gfx/game_words.h"

const replay_speed replay_speeds[replay_speed_count] = {
    {1, 2, "1/2x"}, {1, 1, "1x"}, {2, 1, "2x"}, {4, 1, "4x"}, {8, 1, "8x"},
};

namespace {

enum {
    // The most real time one pass may bring on: after a stall (a machine
    // under load, the game-over hold) the watch goes on where it was rather
    // than racing through what it missed.
    longest_pass_gap_ms = 100,
    // The most records one pass plays. At 8x and 60 passes a second a pass
    // plays some 8; records whose clock does not move (which a file may
    // hold) would otherwise all be due at once.
    most_records_a_pass = 64,
    progress_bar_height = 4,
    label_top = 4,
    label_margin = 4,
    // The keys shown while held go under the bomb icons (from y = 40), clear
    // of the health bar, the score and the icons.
    keys_top = 62,
};

const rgba_color white = {1.0f, 1.0f, 1.0f, 1.0f};
const rgba_color amber = {1.0f, 0.8f, 0.2f, 1.0f};
const rgba_color red = {1.0f, 0.0f, 0.0f, 1.0f};
// The widest the label gets: its box keeps this width whatever it says, so
// a shorter label drawn over a held picture leaves nothing of a longer one.
const char* const widest_label = "Replay 1/2x  Paused";

void fill(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    if (w <= 0 || h <= 0)
        return;
    SDL_Rect rect;
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    rect.w = static_cast<Uint16>(w);
    rect.h = static_cast<Uint16>(h);
    SDL_FillRect(engine_ctx().screen, &rect, SDL_MapRGB(engine_ctx().screen->format, r, g, b));
}

// Draws `text` in `color` at the pen and moves the pen past it.
void draw_part(int& pen, int y, const rgba_color& color, const char* text) {
    set_text_color(color);
    draw_text(engine_ctx().screen, pen, y, text);
    pen += text_width(text);
}

// Copies the pixels of `from` into `to`, row by row: two surfaces of one
// size and format (the playfield and its copy).
void copy_pixels(SDL_Surface* from, SDL_Surface* to) {
    if (!from || !to || from->w != to->w || from->h != to->h ||
        from->format->BytesPerPixel != to->format->BytesPerPixel)
        return;
    if (SDL_LockSurface(from) != 0)
        return;
    if (SDL_LockSurface(to) == 0) {
        const size_t row = static_cast<size_t>(from->w) * from->format->BytesPerPixel;
        for (int y = 0; y < from->h; ++y) {
            memcpy(static_cast<uint8_t*>(to->pixels) + y * to->pitch,
                   static_cast<const uint8_t*>(from->pixels) + y * from->pitch, row);
        }
        SDL_UnlockSurface(to);
    }
    SDL_UnlockSurface(from);
}

}  // namespace

viewer_action viewer_action_of_key(SDLKey key) {
    switch (key) {
        case SDLK_p:
        case SDLK_SPACE:
            return viewer_toggle_pause;
        case SDLK_RIGHT:
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return viewer_faster;
        case SDLK_LEFT:
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return viewer_slower;
        case SDLK_HOME:
            return viewer_restart;
        case SDLK_ESCAPE:
            return viewer_close;
        default:
            return viewer_no_action;
    }
}

std::string viewer_end_line(const char* path, const replay_file& file,
                            const replay_outcome& outcome) {
    const std::string head = std::string("replay: ") + path + ": ";
    if (outcome.stopped)
        return "";
    if (!outcome.desync.empty())
        return head + outcome.desync;
    const vxr_header& header = file.header;
    if (outcome.score != header.score) {
        return head + "the game reached " + std::to_string(outcome.score) +
               " points, the file says " + std::to_string(header.score);
    }
    if (outcome.passes != header.passes || outcome.state_hash != header.state_hash)
        return head + "the game came out otherwise than the file says (state hash differs)";
    return "";
}

replay_viewer::replay_viewer(const replay_file& file, bool shown)
    : file_(file), shown_(shown), saved_audio_ok_(engine_ctx().audio_ok) {
    SDL_Surface* field = engine_ctx().images[img_playfield];
    if (field)
        field_copy_ = SDL_ConvertSurface(field, field->format, SDL_SWSURFACE);
    restart();
}

replay_viewer::~replay_viewer() {
    engine_ctx().audio_ok = saved_audio_ok_;
    if (field_copy_)
        SDL_FreeSurface(field_copy_);
}

void replay_viewer::restart() {
    copy_pixels(field_copy_, engine_ctx().images[img_playfield]);
    session_.start(file_, shown_);
    origin_clock_ = 0;
    session_.clock_ahead(0, origin_clock_);
    due_half_ms_ = 0;
    started_ = false;
    state_ = viewer_playing;
    set_sound();
}

void replay_viewer::act(viewer_action action) {
    if (state_ != viewer_playing && state_ != viewer_paused)
        return;
    switch (action) {
        case viewer_toggle_pause:
            state_ = state_ == viewer_paused ? viewer_playing : viewer_paused;
            break;
        case viewer_faster:
            if (speed_ + 1 < replay_speed_count)
                ++speed_;
            break;
        case viewer_slower:
            if (speed_ > 0)
                --speed_;
            break;
        case viewer_restart:
            restart();
            break;
        case viewer_close:
            state_ = viewer_closed;
            break;
        case viewer_no_action:
            break;
    }
    set_sound();
}

void replay_viewer::set_sound() {
    const bool heard = state_ == viewer_playing && speed_ == replay_normal_speed;
    if (!heard && engine_ctx().audio_ok == 1)
        platform().halt_channel(-1);
    engine_ctx().audio_ok = heard ? saved_audio_ok_ : 0;
}

void replay_viewer::take_events(bool& window_event) {
    SDL_Event event;
    while (state_ != viewer_closed && platform().poll_event(&event)) {
        if (event.type == SDL_QUIT)
            act(viewer_close);
        else if (event.type == SDL_KEYDOWN)
            act(viewer_action_of_key(event.key.keysym.sym));
        else if (event.type == SDL_VIDEOEXPOSE || event.type == SDL_ACTIVEEVENT)
            window_event = true;
    }
}

void replay_viewer::play_due_records() {
    uint32_t clock = 0;
    for (int played = 0; played < most_records_a_pass; ++played) {
        if (!session_.clock_ahead(0, clock)) {
            // The end of the file, or a record that cannot be read: the
            // session says which.
            session_.play_next();
            return;
        }
        if (static_cast<uint64_t>(clock - origin_clock_) * 2 > due_half_ms_)
            return;
        // Only the last frame of the pass is seen, so only it is drawn.
        uint32_t after = 0;
        const bool next_due = played + 1 < most_records_a_pass && session_.clock_ahead(1, after) &&
                              static_cast<uint64_t>(after - origin_clock_) * 2 <= due_half_ms_;
        session_.game()->drawing = shown_ && !next_due ? 1 : 0;
        if (!session_.play_next())
            return;
    }
}

viewer_state replay_viewer::run_pass() {
    bool window_event = false;
    take_events(window_event);
    if (state_ == viewer_closed || state_ == viewer_finished)
        return state_;
    const uint32_t now = platform().ticks();
    uint32_t elapsed = started_ ? now - last_ticks_ : 0;
    if (elapsed > longest_pass_gap_ms)
        elapsed = longest_pass_gap_ms;
    started_ = true;
    last_ticks_ = now;
    if (state_ == viewer_playing) {
        const replay_speed& speed = replay_speeds[speed_];
        due_half_ms_ += static_cast<uint64_t>(elapsed) * 2 * speed.numerator / speed.denominator;
        play_due_records();
    }
    if (shown_ && engine_ctx().screen) {
        if (engine_ctx().cursor_sprite) {
            const frame_input& played = session_.last_played();
            SDL_Rect at;
            at.x = static_cast<Sint16>(played.pointer_x - engine_ctx().cursor_sprite->w / 2);
            at.y = static_cast<Sint16>(played.pointer_y - engine_ctx().cursor_sprite->h / 2);
            SDL_BlitSurface(engine_ctx().cursor_sprite, nullptr, engine_ctx().screen, &at);
        }
        draw_marks();
        // Through the window's own copy (enlarged, fullscreen or plain), and
        // only when the picture changed or the window asks for it.
        present_screen(engine_ctx().screen, window_event);
    }
    if (session_.done())
        state_ = viewer_finished;
    return state_;
}

void replay_viewer::draw_marks() {
    const uint32_t total = session_.total_passes();
    const int bar_top = engine_ctx().screen->h - progress_bar_height;
    const int filled = total ? static_cast<int>(static_cast<uint64_t>(engine_ctx().screen->w) *
                                                session_.passes() / total)
                             : engine_ctx().screen->w;
    fill(0, bar_top, engine_ctx().screen->w, progress_bar_height, 32, 32, 32);
    fill(0, bar_top, filled, progress_bar_height, 255, 204, 51);

    const int box_width = text_width(widest_label) + 2 * label_margin;
    const int box_left = (engine_ctx().screen->w - box_width) / 2;
    const int line = gfx_ctx().font.height;
    const bool paused = state_ == viewer_paused;
    fill(box_left, label_top, box_width, line + label_margin, 0, 0, 0);
    std::string label = words::replay;
    if (speed_ != replay_normal_speed)
        label += std::string(" ") + replay_speeds[speed_].label;
    if (paused)
        label += std::string("  ") + words::paused;
    const int text_top = label_top + label_margin / 2;
    int pen = (engine_ctx().screen->w - text_width(label.c_str())) / 2;
    draw_part(pen, text_top, white, words::replay);
    if (speed_ != replay_normal_speed) {
        draw_part(pen, text_top, white, " ");
        draw_part(pen, text_top, amber, replay_speeds[speed_].label);
    }
    if (paused) {
        draw_part(pen, text_top, white, "  ");
        draw_part(pen, text_top, red, words::paused);
        const int keys_width = text_width(words::replay_keys) + 2 * label_margin;
        fill((engine_ctx().screen->w - keys_width) / 2, keys_top, keys_width, line + label_margin,
             0, 0, 0);
        pen = (engine_ctx().screen->w - text_width(words::replay_keys)) / 2;
        draw_part(pen, keys_top + label_margin / 2, white, words::replay_keys);
    }
    // The game's "health" takes the text colour last set: white, as the
    // game's own last text leaves it.
    set_text_color(white);
}

int replay_viewer::finish(const char* path, replay_outcome& out) {
    session_.fill_outcome(state_ == viewer_closed, out);
    const std::string line = viewer_end_line(path, file_, out);
    if (line.empty())
        return 0;
    fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

int watch_with_viewer(const replay_file& file, const char* path, void (*next_pass)(void* context),
                      void* context) {
    replay_viewer viewer(file, true);
    for (;;) {
        const viewer_state state = viewer.run_pass();
        if (state == viewer_finished || state == viewer_closed)
            break;
        next_pass(context);
    }
    replay_outcome outcome;
    return viewer.finish(path, outcome);
}
