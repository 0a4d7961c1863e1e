#include "engine/display_format.h"

#include <stdint.h>

#include "gfx/web_surfaces.h"

namespace {

// Whether the fast conversion covers this pair: a 24-bit image with the
// channel order of BMP files (blue, green, red bytes) for a 5-6-5 screen.
bool bmp24_to_565(const SDL_Surface* src, const SDL_PixelFormat* screen_format) {
    const SDL_PixelFormat* f = src->format;
    const SDL_PixelFormat* d = screen_format;
    return d && d->BytesPerPixel == 2 && !d->palette && d->Rmask == 0xF800 && d->Gmask == 0x07E0 &&
           d->Bmask == 0x001F && d->Amask == 0 && f->BytesPerPixel == 3 && !f->palette &&
           f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF &&
           (src->flags & SDL_SRCALPHA) == 0 && src->w > 0 && src->h > 0 && src->pixels;
}

// Each pixel as SDL's generic blit builds it: the 8-bit channels cut to 5,
// 6 and 5 bits by dropping their low bits.
void convert_pixels(const SDL_Surface* src, SDL_Surface* dst) {
    const int w = src->w;
    for (int y = 0; y < src->h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
        Uint16* out = reinterpret_cast<Uint16*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x, in += 3) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            const unsigned b = in[0], g = in[1], r = in[2];
#else
            const unsigned r = in[0], g = in[1], b = in[2];
#endif
            out[x] = static_cast<Uint16>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        }
    }
}

}  // namespace

SDL_Surface* display_format(SDL_Surface* loaded) {
    const SDL_Surface* video = SDL_GetVideoSurface();
    if (!loaded || !video || !bmp24_to_565(loaded, video->format))
        return SDL_DisplayFormat(loaded);

    // The pixels go into a surface of exactly the screen's format, which SDL
    // then turns into its display surface with a plain copy; the colour key
    // and its flags are carried over as SDL does, by the key's colour.
    const SDL_PixelFormat* d = video->format;
    SDL_Surface* same = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 16, d->Rmask,
                                             d->Gmask, d->Bmask, d->Amask);
    if (!same)
        return SDL_DisplayFormat(loaded);
    const bool lock = SDL_MUSTLOCK(loaded) != 0;
    if (lock && SDL_LockSurface(loaded) != 0) {
        SDL_FreeSurface(same);
        return SDL_DisplayFormat(loaded);
    }
    convert_pixels(loaded, same);
    if (lock)
        SDL_UnlockSurface(loaded);
    if (loaded->flags & SDL_SRCCOLORKEY) {
        Uint8 r, g, b;
        SDL_GetRGB(surface_color_key(loaded), loaded->format, &r, &g, &b);
        const Uint32 rle = (loaded->flags & SDL_RLEACCELOK) ? SDL_RLEACCEL : 0;
        SDL_SetColorKey(same, SDL_SRCCOLORKEY | rle, SDL_MapRGB(same->format, r, g, b));
    }
    SDL_Surface* converted = SDL_DisplayFormat(same);
    SDL_FreeSurface(same);
    return converted;
}
