#include "gfx/picture_window.h"
#include "gfx/gfx_context.h"

#include <string.h>

#include "gfx/web_surfaces.h"

namespace {

int clamp_to(int value, int low, int high) {
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

// Window pixels [0, out_pixels) of one row, where window pixel o shows
// picture pixel (o + skip) / scale of the row at `in`. Two-byte pixels (the
// game's depth) without a cut first pixel get their own loops; anything else
// copies byte groups.
void widen_row(const Uint8* in, Uint8* out, int out_pixels, int skip, int bpp, int scale) {
    if (bpp == 2 && skip % scale == 0) {
        const Uint16* src = reinterpret_cast<const Uint16*>(in) + skip / scale;
        Uint16* dst = reinterpret_cast<Uint16*>(out);
        if (scale == 1) {
            memcpy(dst, src, static_cast<size_t>(out_pixels) * 2);
            return;
        }
        if (scale == 2) {
            const int pairs = out_pixels / 2;
            for (int x = 0; x < pairs; ++x) {
                const Uint16 value = src[x];
                dst[2 * x] = value;
                dst[2 * x + 1] = value;
            }
            if (out_pixels % 2)
                dst[out_pixels - 1] = src[pairs];
            return;
        }
        int o = 0;
        for (int x = 0; o < out_pixels; ++x) {
            const Uint16 value = src[x];
            for (int k = 0; k < scale && o < out_pixels; ++k)
                dst[o++] = value;
        }
        return;
    }
    for (int o = 0; o < out_pixels; ++o)
        memcpy(out + o * bpp, in + ((o + skip) / scale) * bpp, static_cast<size_t>(bpp));
}

}  // namespace

int scale_picture(SDL_Surface* picture, SDL_Surface* window, const picture_placement& at) {
    if (!picture || !window || at.scale < 1)
        return 0;
    const int bpp = picture->format->BytesPerPixel;
    if (bpp != window->format->BytesPerPixel)
        return 0;
    // The window columns and rows the picture covers; the window's edges
    // cut it off on every side.
    const int out_left = at.left > 0 ? at.left : 0;
    const int out_top = at.top > 0 ? at.top : 0;
    const int right = at.left + picture->w * at.scale;
    const int bottom = at.top + picture->h * at.scale;
    const int out_right = right < window->w ? right : window->w;
    const int out_bottom = bottom < window->h ? bottom : window->h;
    if (out_left >= out_right || out_top >= out_bottom)
        return 1;
    const int out_pixels = out_right - out_left;
    const int skip = out_left - at.left;
    const size_t row_bytes = static_cast<size_t>(out_pixels) * static_cast<size_t>(bpp);

    if (SDL_LockSurface(picture) != 0)
        return 0;
    if (SDL_LockSurface(window) != 0) {
        SDL_UnlockSurface(picture);
        return 0;
    }
    const Uint8* in_base = static_cast<const Uint8*>(picture->pixels);
    Uint8* out_base = static_cast<Uint8*>(window->pixels);
    const Uint8* widened = nullptr;
    int widened_row = -1;
    for (int y = out_top; y < out_bottom; ++y) {
        const int row = (y - at.top) / at.scale;
        Uint8* out = out_base + y * window->pitch + out_left * bpp;
        // The other window rows of a picture row are copies of its first.
        if (row == widened_row) {
            memcpy(out, widened, row_bytes);
            continue;
        }
        widen_row(in_base + row * picture->pitch, out, out_pixels, skip, bpp, at.scale);
        widened = out;
        widened_row = row;
    }
    SDL_UnlockSurface(window);
    SDL_UnlockSurface(picture);
    return 1;
}

void window_to_picture(const picture_placement& at, int width, int height, int* x, int* y) {
    const int scale = at.scale < 1 ? 1 : at.scale;
    // A position on a bar left of or above the picture goes to its edge.
    if (x) {
        const int dx = *x - at.left;
        *x = clamp_to(dx < 0 ? -1 : dx / scale, 0, width - 1);
    }
    if (y) {
        const int dy = *y - at.top;
        *y = clamp_to(dy < 0 ? -1 : dy / scale, 0, height - 1);
    }
}

void set_picture_window(SDL_Surface* window, SDL_Surface* picture, const picture_placement& at) {
    gfx_ctx().window_surface = window;
    if (picture) {
        gfx_ctx().picture_w = picture->w;
        gfx_ctx().picture_h = picture->h;
    }
    gfx_ctx().placement = window ? at : picture_placement{1, 0, 0};
}

SDL_Surface* picture_window() {
    return gfx_ctx().window_surface;
}

picture_placement current_placement() {
    return gfx_ctx().placement;
}

void show_picture(SDL_Surface* picture) {
    if (!picture)
        return;
#ifdef __EMSCRIPTEN__
    // The page's canvas takes the picture as it is; CSS enlarges it.
    web_show_picture(picture);
    return;
#endif
    if (!gfx_ctx().window_surface || gfx_ctx().window_surface == picture) {
        SDL_Flip(picture);
        return;
    }
    scale_picture(picture, gfx_ctx().window_surface, gfx_ctx().placement);
    SDL_Flip(gfx_ctx().window_surface);
}

void pointer_to_picture(int* x, int* y) {
    if (!gfx_ctx().window_surface)
        return;
    window_to_picture(gfx_ctx().placement, gfx_ctx().picture_w, gfx_ctx().picture_h, x, y);
}
