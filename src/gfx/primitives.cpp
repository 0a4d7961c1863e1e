// Pixel stores, alpha mixing and rectangle outlines on 1 to 4 byte surfaces.
// The caller maps colours and locks the surface once around a whole shape;
// each pixel here only gets a bounds test.
#include "gfx/primitives.h"

#include <string.h>

namespace {

bool inside(const SDL_Surface* s, int x, int y) {
    return x >= 0 && x < s->w && y >= 0 && y < s->h;
}

uint8_t* address_of(const SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// Floor division by 256 of a signed product.
int64_t floor_div_256(int64_t v) {
    return v >= 0 ? v / 256 : -((-v + 255) / 256);
}

// One channel of the mask rule: dst + (src - dst) * alpha / 256 within mask m.
// The arithmetic is done in 64 bits: for channels in the low three bytes this
// gives the very bits that 32-bit wrap-around arithmetic gives, and a channel
// in the top byte (an RGBA-ordered 32-bit format) no longer overflows.
uint32_t mix_channel(uint32_t dst, uint32_t src, uint32_t m, uint8_t alpha) {
    const int64_t d = dst & m;
    const int64_t s = src & m;
    return static_cast<uint32_t>(d + floor_div_256((s - d) * alpha)) & m;
}

}  // namespace

void put_pixel(SDL_Surface* surface, int x, int y, uint32_t pixel) {
    if (!inside(surface, x, y))
        return;
    uint8_t* p = address_of(surface, x, y);
    switch (surface->format->BytesPerPixel) {
        case 1:
            *p = static_cast<uint8_t>(pixel);
            break;
        case 2: {
            const uint16_t v = static_cast<uint16_t>(pixel);
            memcpy(p, &v, sizeof v);
            break;
        }
        case 3:
            p[0] = static_cast<uint8_t>(pixel);
            p[1] = static_cast<uint8_t>(pixel >> 8);
            p[2] = static_cast<uint8_t>(pixel >> 16);
            break;
        case 4:
            memcpy(p, &pixel, sizeof pixel);
            break;
        default:
            break;
    }
}

uint8_t* pixel_address(SDL_Surface* surface, int x, int y) {
    if (!inside(surface, x, y))
        return nullptr;
    return address_of(surface, x, y);
}

uint32_t pixel_value(const SDL_Surface* surface, int x, int y) {
    if (!surface || !inside(surface, x, y))
        return 0xFFFFFFFFu;
    const uint8_t* p = address_of(surface, x, y);
    // memcpy: rows of 2- and 4-byte pixels need not be aligned for a word read.
    switch (surface->format->BytesPerPixel) {
        case 1:
            return *p;
        case 2: {
            uint16_t v;
            memcpy(&v, p, sizeof v);
            return v;
        }
        case 3:
            return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        case 4: {
            uint32_t v;
            memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0xFFFFFFFFu;
    }
}

void blend_pixel(SDL_Surface* surface, int x, int y, uint32_t color, uint8_t alpha) {
    if (!pixel_address(surface, x, y))
        return;
    const SDL_PixelFormat* fmt = surface->format;
    const int bytes = fmt->BytesPerPixel;
    switch (bytes) {
        case 1:
        case 3:
            blend_pixel_rgb(surface, x, y, color, alpha);
            break;
        case 2:
        case 4: {
            // Scales by alpha / 256, so 255 stops just short of the colour;
            // bits outside the three channels become 0.
            const uint32_t d = pixel_value(surface, x, y);
            const uint32_t mixed = mix_channel(d, color, fmt->Rmask, alpha) |
                                   mix_channel(d, color, fmt->Gmask, alpha) |
                                   mix_channel(d, color, fmt->Bmask, alpha);
            put_pixel(surface, x, y, mixed);
            break;
        }
        default:
            break;
    }
}

void blend_pixel_rgb(SDL_Surface* surface, int x, int y, uint32_t color, uint8_t alpha) {
    if (!pixel_address(surface, x, y))
        return;
    const int bytes = surface->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4)
        return;
    Uint8 dr, dg, db, cr, cg, cb;
    SDL_GetRGB(pixel_value(surface, x, y), surface->format, &dr, &dg, &db);
    SDL_GetRGB(color, surface->format, &cr, &cg, &cb);
    // alpha / 255: 255 gives exactly the colour.
    const double a = alpha / 255.0;
    const Uint8 r = static_cast<Uint8>(static_cast<int>(dr + (cr - dr) * a));
    const Uint8 g = static_cast<Uint8>(static_cast<int>(dg + (cg - dg) * a));
    const Uint8 b = static_cast<Uint8>(static_cast<int>(db + (cb - db) * a));
    put_pixel(surface, x, y, SDL_MapRGB(surface->format, r, g, b));
}

namespace {

// Both outlines: rows y1 and y2 over columns x1..x2-1, then columns x1 and x2
// over rows y1..y2-1, so (x2, y2) stays undrawn. Loop ranges are trimmed to
// the surface first; that skips only points put_pixel would skip anyway, and
// keeps a wildly off-screen rectangle from looping for long.
void outline(SDL_Surface* surface, int x1, int y1, int x2, int y2, uint32_t top_left,
             uint32_t bottom_right) {
    const int x_from = x1 > 0 ? x1 : 0;
    const int x_to = x2 < surface->w ? x2 : surface->w;
    for (int x = x_from; x < x_to; ++x) {
        put_pixel(surface, x, y1, top_left);
        put_pixel(surface, x, y2, bottom_right);
    }
    const int y_from = y1 > 0 ? y1 : 0;
    const int y_to = y2 < surface->h ? y2 : surface->h;
    for (int y = y_from; y < y_to; ++y) {
        put_pixel(surface, x1, y, top_left);
        put_pixel(surface, x2, y, bottom_right);
    }
}

}  // namespace

void draw_outline(SDL_Surface* surface, int x1, int y1, int x2, int y2, uint32_t pixel) {
    outline(surface, x1, y1, x2, y2, pixel, pixel);
}

void draw_outline_3d(SDL_Surface* surface, int x1, int y1, int x2, int y2, uint32_t pixel,
                     uint8_t style) {
    // 0 raised (light top and left), 1 sunken, 2 flat in the colour, other all 0.
    const uint32_t top_left = style == 0 || style == 2 ? pixel : 0;
    const uint32_t bottom_right = style == 1 || style == 2 ? pixel : 0;
    outline(surface, x1, y1, x2, y2, top_left, bottom_right);
}
