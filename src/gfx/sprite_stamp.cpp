#include "gfx/sprite_stamp.h"

#include "gfx/web_surfaces.h"

namespace {

bool same_format(const sprite_stamp& stamp, const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 2 && f->Amask == 0 && f->Rmask == stamp.red_mask &&
           f->Gmask == stamp.green_mask && f->Bmask == stamp.blue_mask;
}

}  // namespace

int make_stamp(sprite_stamp& stamp, SDL_Surface* surface) {
    release_stamp(stamp);
    if (!surface || surface->w <= 0 || surface->h <= 0 ||
        surface->w * surface->h > sprite_stamp::max_pixels)
        return 0;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 2 || f->Amask != 0 || !(surface->flags & SDL_SRCCOLORKEY) ||
        (surface->flags & SDL_SRCALPHA))
        return 0;
    // An RLE-accelerated surface keeps its pixels only while locked.
    if (SDL_LockSurface(surface) != 0)
        return 0;
    const Uint32 key = surface_color_key(surface);
    int n = 0;
    int runs = 0;
    for (int y = 0; y < surface->h; ++y) {
        const Uint16* row = reinterpret_cast<const Uint16*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // The test of SDL's keyed blits: with no alpha mask, every value
            // other than the key is drawn.
            if (row[x] == key)
                continue;
            if (runs == 0 || stamp.run_y[runs - 1] != y ||
                stamp.run_x[runs - 1] + stamp.run_length[runs - 1] != x) {
                stamp.run_x[runs] = static_cast<uint8_t>(x);
                stamp.run_y[runs] = static_cast<uint8_t>(y);
                stamp.run_length[runs] = 0;
                stamp.run_start[runs] = static_cast<uint8_t>(n);
                ++runs;
            }
            ++stamp.run_length[runs - 1];
            stamp.px[n] = static_cast<uint8_t>(x);
            stamp.py[n] = static_cast<uint8_t>(y);
            stamp.value[n++] = row[x];
        }
    }
    SDL_UnlockSurface(surface);
    stamp.runs = runs;
    stamp.count = n;
    stamp.width = surface->w;
    stamp.height = surface->h;
    stamp.key = key;
    stamp.red_mask = f->Rmask;
    stamp.green_mask = f->Gmask;
    stamp.blue_mask = f->Bmask;
    ++surface->refcount;
    stamp.surface = surface;
    return 1;
}

void release_stamp(sprite_stamp& stamp) {
    if (stamp.surface)
        SDL_FreeSurface(stamp.surface);  // drops our reference
    stamp.surface = nullptr;
    stamp.runs = 0;
    stamp.count = 0;
}

int draw_stamp(const sprite_stamp& stamp, SDL_Surface* target, const SDL_Rect& from, int x, int y) {
    SDL_Surface* s = stamp.surface;
    if (!s || !target || !target->pixels || SDL_MUSTLOCK(target) || target == s)
        return 0;
    if (!(s->flags & SDL_SRCCOLORKEY) || (s->flags & SDL_SRCALPHA) ||
        surface_color_key(s) != stamp.key || !same_format(stamp, s->format) ||
        !same_format(stamp, target->format))
        return 0;
    // The destination rectangle clipped as SDL clips it: a pixel is written
    // when it lies in `from` and its place lies in the clip rectangle. In
    // stamp coordinates: columns low_x .. high_x - 1, rows low_y .. high_y - 1.
    const SDL_Rect& clip = target->clip_rect;
    const int low_x = from.x + (clip.x > x ? clip.x - x : 0);
    const int low_y = from.y + (clip.y > y ? clip.y - y : 0);
    const int high_x = from.x + (clip.x + clip.w < x + from.w ? clip.x + clip.w - x : from.w);
    const int high_y = from.y + (clip.y + clip.h < y + from.h ? clip.y + clip.h - y : from.h);
    // Stamp pixel (sx, sy) lands on (x + sx - from.x, y + sy - from.y).
    Uint8* pixels = static_cast<Uint8*>(target->pixels);
    if (low_x == 0 && low_y == 0 && high_x == stamp.width && high_y == stamp.height) {
        // The whole sprite, unclipped (nearly every shot): pixel by pixel
        // with no bounds to test.
        // The pitch in a local: it is a Uint16 like the pixels, so the compiler
        // would read it again after every pixel written.
        const long pitch = target->pitch;
        const int count = stamp.count;
        Uint8* corner = pixels + y * pitch + static_cast<long>(x) * 2;
        for (int i = 0; i < count; ++i)
            reinterpret_cast<Uint16*>(corner + stamp.py[i] * pitch)[stamp.px[i]] = stamp.value[i];
        return 1;
    }
    const int shift_x = x - from.x;
    const int shift_y = y - from.y;
    for (int i = 0; i < stamp.runs; ++i) {
        const int sy = stamp.run_y[i];
        if (sy < low_y || sy >= high_y)
            continue;
        const int run_x = stamp.run_x[i];
        const int first = run_x > low_x ? run_x : low_x;
        const int stop =
            run_x + stamp.run_length[i] < high_x ? run_x + stamp.run_length[i] : high_x;
        Uint16* row =
            reinterpret_cast<Uint16*>(pixels + static_cast<long>(shift_y + sy) * target->pitch);
        const int to_value = stamp.run_start[i] - run_x;
        for (int sx = first; sx < stop; ++sx)
            row[shift_x + sx] = stamp.value[to_value + sx];
    }
    return 1;
}
