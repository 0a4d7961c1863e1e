// The bitmap font: glyph table from the marker row, character mapping, text
// colour through the palette, drawing and measuring one line of text.
#include "gfx/font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gfx/gfx_context.h"
#include "gfx/primitives.h"

// Czech letters of Windows-1250, in glyph order 127..141; the line feed ends
// the list for the search in glyph_index.
const unsigned char extra_letters[16] = {0xEC, 0x9A, 0xE8, 0xF8, 0x9E, 0xFD, 0xE1, 0xED,
                                         0xE9, 0xEF, 0xF2, 0xF3, 0x9D, 0xFA, 0xF9, '\n'};

namespace {

// Whom GetPixel's messages send the player to. A setting of the program, like
// the score server's address: change it here when the maintainer changes.
const char* const maintainer_contact = "<bugs@vexalon.invalid>";

// The first glyph of the image is "!"; glyph g sits between runs g-33 and g-32.
const int first_glyph = 33;

// Glyph index of a character that has one in the image, or -1. Control codes,
// codes from 128 up that are not extra letters, and glyphs whose right run
// was never found in the image (a short or broken font) have none: they are
// drawn as nothing and take no room, and nothing past the real runs is read.
int drawable_glyph(const bitmap_font& f, unsigned char c) {
    if (c < first_glyph)
        return -1;
    int g = glyph_index(c);
    if (c >= 128 && g == c)
        return -1;
    int n = 2 * (g - first_glyph);
    if (n + 3 >= f.bounds_count)
        return -1;
    return g;
}

// SDL rectangles hold 16-bit coordinates; a glyph whose position does not fit
// would wrap around to a wrong place, so it is left out (it is far off any
// surface anyway).
bool fits_rect(int v) {
    return v >= -32768 && v <= 32767;
}

// 0..255 components from a 0..1 colour, truncated toward zero. Values out of
// range are not clamped (they wrap to 8 bits when stored, as map_color does);
// only values beyond what an int holds are pinned, since converting those is
// undefined.
int component(float v) {
    double scaled = static_cast<double>(v) * 255.0;
    if (!(scaled > -2147483648.0))
        return scaled != scaled ? 0 : -2147483647 - 1;
    if (scaled > 2147483647.0)
        return 2147483647;
    return static_cast<int>(scaled);
}

}  // namespace

uint32_t GetPixel(SDL_Surface* surface, int x, int y) {
    if (!surface)
        return 0xFFFFFFFFu;
    if (x < 0) {
        printf("FONT ERROR: x too small in GetPixel. Report this to %s\n", maintainer_contact);
        return 0xFFFFFFFFu;
    }
    if (x >= surface->w) {
        printf("FONT ERROR: x too big in GetPixel. Report this to %s\n", maintainer_contact);
        return 0xFFFFFFFFu;
    }
    // A 3-byte image is read channel by channel through its format, so that a
    // marker pixel equals SDL_MapRGB of the marker colour whatever the masks
    // (that value carries the alpha mask too); other sizes give the raw value.
    // Rows outside the image have no pixel and read as all bits set.
    if (surface->format->BytesPerPixel == 3) {
        const Uint8* p = pixel_address(surface, x, y);
        if (!p)
            return 0xFFFFFFFFu;
        const SDL_PixelFormat* fmt = surface->format;
        return SDL_MapRGB(surface->format, p[fmt->Rshift / 8], p[fmt->Gshift / 8],
                          p[fmt->Bshift / 8]);
    }
    return pixel_value(surface, x, y);
}

bool font_build(bitmap_font& f, SDL_Surface* surface) {
    f.surface = surface;
    memset(f.glyph_bounds, 0, sizeof f.glyph_bounds);
    f.bounds_count = 0;
    f.height = 0;
    if (!surface)
        return false;

    // An image that cannot be locked yields no runs: every glyph stays invisible.
    const bool must_lock = SDL_MUSTLOCK(surface) != 0;
    if (!must_lock || SDL_LockSurface(surface) == 0) {
        const Uint32 marker = SDL_MapRGB(surface->format, 255, 0, 255);
        const int width = surface->w;
        // Runs past the 256th have no room in the table and are ignored.
        const int capacity = static_cast<int>(sizeof f.glyph_bounds / sizeof f.glyph_bounds[0]);
        int k = 0;
        for (int x = 0; x < width && k < capacity; ++x) {
            if (GetPixel(surface, x, 0) != marker)
                continue;
            f.glyph_bounds[k++] = x;
            // A run that reaches the right edge stops at the last column.
            while (x < width - 1 && GetPixel(surface, x, 0) == marker)
                ++x;
            f.glyph_bounds[k++] = x;
        }
        f.bounds_count = k;
        if (must_lock)
            SDL_UnlockSurface(surface);
    }
    f.height = surface->h;
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, 0);
    return true;
}

void font_init(SDL_Surface* surface) {
    if (!font_build(gfx_ctx().font, surface)) {
        printf("The font has not been loaded!\n");
        exit(1);
    }
}

int glyph_index(unsigned char c) {
    for (int i = 0; extra_letters[i] != '\n'; ++i) {
        if (extra_letters[i] == c)
            return 127 + i;
    }
    return c;
}

int char_advance(const bitmap_font& f, unsigned char c) {
    if (c == ' ') {
        // The space is as wide as the body of "!", when the font has that glyph.
        return f.bounds_count >= 4 ? f.glyph_bounds[2] - f.glyph_bounds[1] : 0;
    }
    int g = drawable_glyph(f, c);
    if (g < 0)
        return 0;
    int n = 2 * (g - first_glyph);
    return f.glyph_bounds[n + 2] - f.glyph_bounds[n + 1];
}

void set_text_color(bitmap_font& f, const rgba_color& color) {
    if (!f.surface || !f.surface->format->palette)
        return;
    const int r = component(color.r);
    const int g = component(color.g);
    const int b = component(color.b);
    // Index k of the glyph pixels shows k/15 of the colour: a 16-step ramp
    // from black (0, the transparent key) to the full colour (15).
    SDL_Color ramp[16];
    for (int k = 0; k < 16; ++k) {
        ramp[k].r = static_cast<Uint8>(static_cast<long long>(r) * k / 15);
        ramp[k].g = static_cast<Uint8>(static_cast<long long>(g) * k / 15);
        ramp[k].b = static_cast<Uint8>(static_cast<long long>(b) * k / 15);
        ramp[k].unused = 0;
    }
    // Every palette change makes SDL rebuild the blit map of the font image
    // (an allocation) on the next draw. Callers set their colour before each
    // text, mostly the one already in force, so an unchanged ramp is left be.
    const SDL_Palette* palette = f.surface->format->palette;
    if (palette->ncolors >= 16) {
        bool same = true;
        for (int k = 0; k < 16 && same; ++k) {
            same = palette->colors[k].r == ramp[k].r && palette->colors[k].g == ramp[k].g &&
                   palette->colors[k].b == ramp[k].b;
        }
        if (same)
            return;
    }
    SDL_SetPalette(f.surface, SDL_LOGPAL | SDL_PHYSPAL, ramp, 0, 16);
}

void set_text_color(const rgba_color& color) {
    set_text_color(gfx_ctx().font, color);
}

void draw_text(bitmap_font& f, SDL_Surface* target, int x, int y, const char* text) {
    if (!f.surface || !target || !text)
        return;
    const int glyph_rows = f.height - 1;
    int pen = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c == ' ') {
            pen += char_advance(f, c);
            continue;
        }
        const int g = drawable_glyph(f, c);
        if (g < 0)
            continue;
        const int n = 2 * (g - first_glyph);
        const int ls = f.glyph_bounds[n];
        const int le = f.glyph_bounds[n + 1];
        const int rs = f.glyph_bounds[n + 2];
        const int re = f.glyph_bounds[n + 3];

        // The source reaches from the middle of the left run to the middle of
        // the right one; the body starts at the pen, so the left half of the
        // run lands left of it (truncated toward zero, like the halving).
        const int src_x = (ls + le) / 2;
        const int src_w = (rs + re) / 2 - src_x;
        const int dst_x = static_cast<int>(pen - (le - ls) / 2.0);
        if (glyph_rows > 0 && src_w > 0 && fits_rect(src_x) && fits_rect(dst_x) && fits_rect(y)) {
            SDL_Rect src = {static_cast<Sint16>(src_x), 1, static_cast<Uint16>(src_w),
                            static_cast<Uint16>(glyph_rows)};
            SDL_Rect dst = {static_cast<Sint16>(dst_x), static_cast<Sint16>(y), 0, 0};
            SDL_BlitSurface(f.surface, &src, target, &dst);
        }
        pen += rs - le;
    }
}

void draw_text(SDL_Surface* target, int x, int y, const char* text) {
    draw_text(gfx_ctx().font, target, x, y, text);
}

int text_width(const bitmap_font& f, const char* text) {
    if (!text)
        return 0;
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        width += char_advance(f, *p);
    }
    return width;
}

int text_width(const char* text) {
    return text_width(gfx_ctx().font, text);
}
