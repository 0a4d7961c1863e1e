// The modal line input: the player types a name or an address at a place on
// the screen while the rest of the game waits. It runs its own event loop
// through text_input_io, so tests can type into it without a person.
#include "gfx/text_input.h"

#include <string.h>

#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gfx/picture_window.h"
#include "gfx/text_io.h"

namespace {

const int key_backspace = 8;
const int key_return = 13;
const uint32_t blink_interval_ms = 500;
// Longest sleep between two looks for a key while the entry is idle: short
// enough that a typed key shows well within a frame of the game (60 a
// second), long enough that waiting for the player costs next to nothing.
// It is the step SDL_WaitEvent sleeps in too.
const uint32_t idle_step_ms = 10;
// At most this many events are dropped before a prompt, so that a stream of
// them (mouse motion) cannot hold the prompt back.
const int typed_ahead_limit = 10000;

// Flipping needs a video mode; without one (a test drawing into a plain
// surface before video starts) there is nothing to show yet.
void flip(SDL_Surface* target) {
    if (SDL_GetVideoSurface()) {
        show_picture(target);
        ++gfx_ctx().text_input_flips;
    }
}

// Signed distance from `then` to `now` in milliseconds: right across the
// 49-day wrap of the tick count.
int32_t ms_since(uint32_t then, uint32_t now) {
    return static_cast<int32_t>(now - then);
}

// The screen band under the input line, kept to redraw the text over a clean
// background after each change.
class band_keeper {
public:
    band_keeper(SDL_Surface* target, int y, int rows) : target_(target), y_(y) {
        const SDL_PixelFormat* fmt = target->format;
        if (rows > 0) {
            strip_ = SDL_CreateRGBSurface(SDL_SWSURFACE, target->w, rows, fmt->BitsPerPixel,
                                          fmt->Rmask, fmt->Gmask, fmt->Bmask, 0);
        }
        if (!strip_)
            return;
        // Same palette as the target, so a palettised band copies unchanged.
        if (fmt->palette && strip_->format->palette) {
            SDL_SetPalette(strip_, SDL_LOGPAL, fmt->palette->colors, 0, fmt->palette->ncolors);
        }
        if (y_ < -32768 || y_ > 32767)
            return;
        SDL_Rect band = {0, static_cast<Sint16>(y_), static_cast<Uint16>(target->w),
                         static_cast<Uint16>(rows)};
        SDL_BlitSurface(target, &band, strip_, nullptr);
    }
    ~band_keeper() {
        if (strip_)
            SDL_FreeSurface(strip_);
    }
    band_keeper(const band_keeper&) = delete;
    band_keeper& operator=(const band_keeper&) = delete;

    void restore() {
        if (!strip_ || y_ < -32768 || y_ > 32767)
            return;
        SDL_Rect at = {0, static_cast<Sint16>(y_), 0, 0};
        SDL_BlitSurface(strip_, nullptr, target_, &at);
    }

private:
    SDL_Surface* target_;
    int y_;
    SDL_Surface* strip_ = nullptr;
};

// Clean band plus text, on both pages of a double-buffered screen.
void redraw(band_keeper& band, SDL_Surface* target, int x, int y, const char* text) {
    band.restore();
    draw_text(target, x, y, text);
    flip(target);
    band.restore();
    draw_text(target, x, y, text);
}

// Applies one typed character (Unicode 8 or 32..127) to the text. A character
// is refused when it would leave no room for the terminator or make the text
// wider than max_width. The width test only undoes a character this key
// added: a backspace never takes away a second one. Once a character has
// been refused for its width, `width_refused` refuses every one after it
// until a backspace: a narrower letter slipping in behind a refused one
// would silently turn the word into another ("compat" into "comt").
void apply_key(int key, char* buffer, size_t capacity, int max_width, bool& width_refused) {
    size_t len = strlen(buffer);
    if (key == key_backspace) {
        if (len > 0)
            buffer[len - 1] = '\0';
        width_refused = false;
        return;
    }
    if (width_refused || len + 1 >= capacity)
        return;
    buffer[len] = static_cast<char>(key);
    buffer[len + 1] = '\0';
    if (text_width(buffer) > max_width) {
        buffer[len] = '\0';
        width_refused = true;
    }
}

}  // namespace

void input_text(SDL_Surface* target, int x, int y, int max_width, char* buffer, size_t capacity) {
    if (!target || !buffer || capacity == 0)
        return;
    // A buffer that arrives without a terminator inside its capacity is cut,
    // so that nothing below reads or writes past it.
    if (memchr(buffer, '\0', capacity) == nullptr)
        buffer[capacity - 1] = '\0';

    band_keeper band(target, y, gfx_ctx().font.height);
    draw_text(target, x, y, buffer);
    flip(target);

    // Key presses carry their character from here on; this stays switched on.
    SDL_EnableUNICODE(1);

    SDL_Event event;
    memset(&event, 0, sizeof event);  // SDL_NOEVENT
    int last_key = -1;
    bool cursor_shown = false;
    bool width_refused = false;
    uint32_t next_blink = gfx_ctx().text_input_io.ticks();

    while (last_key != key_return) {
        // A termination request ends the entry like Return: what has been
        // typed so far is kept, and the caller finds the request standing.
        if (gfx_ctx().text_input_io.stop_requested && gfx_ctx().text_input_io.stop_requested())
            break;
        if (event.type == SDL_KEYDOWN) {
            last_key = event.key.keysym.unicode;
            if (last_key == key_backspace || (last_key >= 32 && last_key <= 127)) {
                apply_key(last_key, buffer, capacity, max_width, width_refused);
                redraw(band, target, x, y, buffer);
                // While the player types, the loop waits here and does not blink.
                // The event waited for is handled on the very next pass, before
                // any poll could overwrite it: a key typed hard on the heels of
                // another is not lost. Should the wait fail, the record is
                // emptied, so the same key is not taken twice.
                if (!gfx_ctx().text_input_io.wait_event(&event))
                    memset(&event, 0, sizeof event);
                continue;
            }
        }

        // Between keys the screen changes, and is flipped, only when the
        // cursor toggles.
        const uint32_t now = gfx_ctx().text_input_io.ticks();
        if (ms_since(next_blink, now) > 0) {
            cursor_shown = !cursor_shown;
            next_blink = now + blink_interval_ms;
            if (cursor_shown) {
                const int cursor_x = x + text_width(buffer);
                draw_text(target, cursor_x, y, "|");
                flip(target);
                draw_text(target, cursor_x, y, "|");
            } else {
                redraw(band, target, x, y, buffer);
            }
        }

        // Mouse moves, clicks and close requests of the window land here and
        // are ignored. A pending event is handled on the next pass, before
        // the next poll, so none is skipped; with nothing pending the record
        // keeps what it held.
        SDL_Event pending;
        if (gfx_ctx().text_input_io.poll_event(&pending)) {
            event = pending;
            continue;
        }
        // Nothing to do until a key comes or the cursor is due to toggle
        // (the first pass on which the blink time is passed): sleep for
        // whichever is nearer, but never longer than one idle step.
        const int32_t until_blink = 1 - ms_since(next_blink, now);
        uint32_t sleep_ms = idle_step_ms;
        if (until_blink > 0 && static_cast<uint32_t>(until_blink) < sleep_ms)
            sleep_ms = static_cast<uint32_t>(until_blink);
        gfx_ctx().text_input_io.delay(sleep_ms);
    }
}

void discard_typed_ahead() {
    SDL_Event dropped;
    for (int i = 0; i < typed_ahead_limit; ++i) {
        // A termination request is a standing flag, not a queued event: it
        // survives this, and the prompt after it ends at once.
        if (gfx_ctx().text_input_io.stop_requested && gfx_ctx().text_input_io.stop_requested())
            return;
        if (!gfx_ctx().text_input_io.poll_event(&dropped))
            return;
    }
}
