#include "engine/game_window.h"

#include <stdio.h>
#include <string.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/screen_present.h"

namespace {

// Room kept free on the desktop around an automatically sized window: its
// frame, the title bar and the desktop's panels.
const int desk_room_w = 32;
const int desk_room_h = 96;

// Hides the system cursor as the game wants it. sdl12-compat takes a hidden
// cursor over a window that holds the pointer (fullscreen, or a window as
// large as the desktop) for a wish for relative mouse motion, SDL 1.2's rule
// for a grabbed pointer; the pointer then sticks to the window's centre and
// positions stop coming. So over the game's own window the cursor stays
// "shown", but blank, on both runtimes. Without a window of its own (tests)
// it is plainly hidden.
void apply_cursor() {
#ifdef __EMSCRIPTEN__
    // The page hides the system's pointer over its canvas (page.css); the
    // browser's SDL has no cursors of its own to set.
    return;
#endif
    if (!picture_window()) {
        SDL_ShowCursor(engine_ctx().window.cursor_wanted);
        return;
    }
    if (!engine_ctx().window.system_cursor)
        engine_ctx().window.system_cursor = SDL_GetCursor();
    if (!engine_ctx().window.blank_cursor) {
        Uint8 bits[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        engine_ctx().window.blank_cursor = SDL_CreateCursor(bits, bits, 8, 8, 0, 0);
    }
    if (!engine_ctx().window.blank_cursor) {
        SDL_ShowCursor(engine_ctx().window.cursor_wanted);
        return;
    }
    SDL_SetCursor(engine_ctx().window.cursor_wanted ? engine_ctx().window.system_cursor
                                                    : engine_ctx().window.blank_cursor);
    SDL_ShowCursor(1);
}

void read_desktop_size() {
    if (engine_ctx().window.desk_w > 0)
        return;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && info->current_w > 0 && info->current_h > 0) {
        engine_ctx().window.desk_w = info->current_w;
        engine_ctx().window.desk_h = info->current_h;
    }
}

// Sets the mode for the window or the fullscreen; the real window surface,
// or null. `at` gets where the picture sits in it.
SDL_Surface* set_mode(int fullscreen, int w, int h, picture_placement* at) {
    if (fullscreen) {
        // The desktop's own size, so that no runtime changes the monitor's
        // mode or scales the picture itself; a desktop smaller than the
        // picture gets the picture's size.
        const int fw = engine_ctx().window.desk_w > w ? engine_ctx().window.desk_w : w;
        const int fh = engine_ctx().window.desk_h > h ? engine_ctx().window.desk_h : h;
        *at = fullscreen_placement(fw, fh, w, h);
        return SDL_SetVideoMode(fw, fh, engine_ctx().window.picture_bits,
                                engine_ctx().window.window_flags | SDL_FULLSCREEN);
    }
    *at = picture_placement{engine_ctx().window.window_scale, 0, 0};
    return SDL_SetVideoMode(w * engine_ctx().window.window_scale,
                            h * engine_ctx().window.window_scale, engine_ctx().window.picture_bits,
                            engine_ctx().window.window_flags);
}

// After a new mode: black bars, the picture shown at once, and the next
// present of the main loop made whatever it compares.
void show_in(SDL_Surface* window, const picture_placement& at) {
    SDL_FillRect(window, nullptr, 0);
    set_picture_window(window, engine_ctx().window.picture, at);
    forget_presented_screen();
    show_picture(engine_ctx().window.picture);
}

}  // namespace

int window_scale_from_setting(const char* value) {
    if (!value)
        return 1;
    if (strcmp(value, "auto") == 0)
        return window_scale_auto;
    if (value[0] >= '1' && value[0] <= '0' + window_scale_highest && value[1] == '\0')
        return value[0] - '0';
    fprintf(stderr,
            "WARNING: VEXALON_SCALE=[%s] is not a whole number from 1 to %d nor \"auto\"; "
            "the window is not enlarged\n",
            value, window_scale_highest);
    return 1;
}

int fullscreen_from_setting(const char* value) {
    if (!value || value[0] == '\0' || strcmp(value, "0") == 0)
        return 0;
    if (strcmp(value, "1") == 0)
        return 1;
    fprintf(stderr, "WARNING: VEXALON_FULLSCREEN=[%s] is neither 0 nor 1; starting in a window\n",
            value);
    return 0;
}

int auto_window_scale(int desk_w_, int desk_h_, int width, int height) {
    if (width <= 0 || height <= 0)
        return 1;
    int scale = 1;
    // Capped only so that a bogus desktop size cannot ask for a huge window.
    while (scale < 16 && width * (scale + 1) <= desk_w_ - desk_room_w &&
           height * (scale + 1) <= desk_h_ - desk_room_h)
        ++scale;
    return scale;
}

picture_placement fullscreen_placement(int desk_w_, int desk_h_, int width, int height) {
    int scale = 1;
    if (width > 0 && height > 0) {
        const int by_w = desk_w_ / width;
        const int by_h = desk_h_ / height;
        scale = by_w < by_h ? by_w : by_h;
        if (scale < 1)
            scale = 1;
    }
    return picture_placement{scale, (desk_w_ - width * scale) / 2, (desk_h_ - height * scale) / 2};
}

void request_game_window(int scale, int fullscreen) {
    engine_ctx().window.requested_scale = scale;
    engine_ctx().window.requested_fullscreen = fullscreen ? 1 : 0;
}

SDL_Surface* open_game_window(int width, int height, int bits_per_pixel, unsigned video_flags) {
    read_desktop_size();
    engine_ctx().window.window_scale = engine_ctx().window.requested_scale;
    if (engine_ctx().window.window_scale == window_scale_auto)
        engine_ctx().window.window_scale =
            engine_ctx().window.desk_w > 0
                ? auto_window_scale(engine_ctx().window.desk_w, engine_ctx().window.desk_h, width,
                                    height)
                : 1;
    if (engine_ctx().window.window_scale < 1)
        engine_ctx().window.window_scale = 1;
    engine_ctx().window.picture_bits = bits_per_pixel;
    engine_ctx().window.window_flags = video_flags & ~static_cast<unsigned>(SDL_FULLSCREEN);

    // The window first: the picture takes its pixel format, so that images
    // converted to the display format blit into it at full speed.
    picture_placement at = {engine_ctx().window.window_scale, 0, 0};
    engine_ctx().window.fullscreen_now = engine_ctx().window.requested_fullscreen;
    SDL_Surface* window =
        engine_ctx().window.fullscreen_now ? set_mode(1, width, height, &at) : nullptr;
    if (engine_ctx().window.fullscreen_now && !window) {
        fprintf(stderr, "WARNING: no fullscreen (%s); starting in a window\n", SDL_GetError());
        engine_ctx().window.fullscreen_now = 0;
    }
    if (!window)
        window = set_mode(0, width, height, &at);
    if (!window)
        return nullptr;

    if (engine_ctx().window.picture)
        SDL_FreeSurface(engine_ctx().window.picture);
    const SDL_PixelFormat* f = window->format;
#ifdef __EMSCRIPTEN__
    // The browser's window is 32 bits whatever is asked; the game keeps its
    // own 16-bit picture, which show_picture copies to the page's canvas.
    engine_ctx().window.picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bits_per_pixel,
                                                       0xf800, 0x07e0, 0x001f, 0);
#else
    engine_ctx().window.picture = SDL_CreateRGBSurface(
        SDL_SWSURFACE, width, height, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
#endif
    if (!engine_ctx().window.picture)
        return nullptr;
    if (f->palette && engine_ctx().window.picture->format->palette)
        SDL_SetPalette(engine_ctx().window.picture, SDL_LOGPAL, f->palette->colors, 0,
                       f->palette->ncolors);
    SDL_FillRect(engine_ctx().window.picture, nullptr, 0);
    SDL_FillRect(window, nullptr, 0);
    set_picture_window(window, engine_ctx().window.picture, at);
    apply_cursor();
    return engine_ctx().window.picture;
}

int toggle_fullscreen() {
    if (!engine_ctx().window.picture || !picture_window())
        return 0;
    picture_placement at = {1, 0, 0};
    SDL_Surface* window =
        set_mode(!engine_ctx().window.fullscreen_now, engine_ctx().window.picture->w,
                 engine_ctx().window.picture->h, &at);
    if (!window) {
        fprintf(stderr, "WARNING: cannot switch %s (%s)\n",
                engine_ctx().window.fullscreen_now ? "to a window" : "to fullscreen",
                SDL_GetError());
        // The mode that worked before, so that there is a window to draw in.
        window = set_mode(engine_ctx().window.fullscreen_now, engine_ctx().window.picture->w,
                          engine_ctx().window.picture->h, &at);
        if (!window) {
            fprintf(stderr, "Problem: %s\n", SDL_GetError());
            engine_exit(1);
        }
        show_in(window, at);
        return 0;
    }
    engine_ctx().window.fullscreen_now = !engine_ctx().window.fullscreen_now;
    apply_cursor();
    show_in(window, at);
    return 1;
}

int set_window_scale(int scale) {
    engine_ctx().window.requested_scale = scale;
    if (!engine_ctx().window.picture || !picture_window())
        return 1;
    const int old_scale = engine_ctx().window.window_scale;
    engine_ctx().window.window_scale = scale;
    if (engine_ctx().window.window_scale == window_scale_auto)
        engine_ctx().window.window_scale =
            engine_ctx().window.desk_w > 0
                ? auto_window_scale(engine_ctx().window.desk_w, engine_ctx().window.desk_h,
                                    engine_ctx().window.picture->w, engine_ctx().window.picture->h)
                : 1;
    if (engine_ctx().window.window_scale < 1)
        engine_ctx().window.window_scale = 1;
    if (engine_ctx().window.fullscreen_now)
        return 1;
    picture_placement at = {engine_ctx().window.window_scale, 0, 0};
    SDL_Surface* window =
        set_mode(0, engine_ctx().window.picture->w, engine_ctx().window.picture->h, &at);
    if (!window) {
        fprintf(stderr, "WARNING: cannot make the window %d times as large (%s)\n",
                engine_ctx().window.window_scale, SDL_GetError());
        engine_ctx().window.window_scale = old_scale;
        window = set_mode(0, engine_ctx().window.picture->w, engine_ctx().window.picture->h, &at);
        if (!window) {
            fprintf(stderr, "Problem: %s\n", SDL_GetError());
            engine_exit(1);
        }
        show_in(window, at);
        return 0;
    }
    apply_cursor();
    show_in(window, at);
    return 1;
}

void show_system_cursor(int show) {
    engine_ctx().window.cursor_wanted = show ? 1 : 0;
    apply_cursor();
}

int in_fullscreen() {
    return engine_ctx().window.fullscreen_now;
}

void close_game_window() {
    set_picture_window(nullptr, nullptr, picture_placement{1, 0, 0});
    if (engine_ctx().window.picture)
        SDL_FreeSurface(engine_ctx().window.picture);
    engine_ctx().window.picture = nullptr;
    engine_ctx().window.fullscreen_now = 0;
    engine_ctx().window.requested_scale = 1;
    engine_ctx().window.requested_fullscreen = 0;
}
