/*
 * Provides the SDL 1.2 surface calls the game uses. Outside Emscripten it only reads the colour
 * key from SDL's own pixel format. Under Emscripten each surface is a single calloc'd soft_surface
 * holding the SDL record, its format, its palette and its key, and soft_of recognises one through
 * the tag that lock_data points at. SDL_UpperBlit clips, then lower_blit copies rows whole or
 * converts pixel by pixel through channel and SDL_MapRGB. SDL_ConvertSurface and SDL_DisplayFormat
 * build converted copies the same way, web_load_bmp builds surfaces from BMP bytes, and
 * web_show_picture expands a 16-bit picture to RGBA for the canvas.
 */
#include "gfx/web_surfaces.h"

#ifndef __EMSCRIPTEN__

// Desktop SDL 1.2 keeps the key in the pixel format, so it can be read directly.
Uint32 surface_color_key(const SDL_Surface* surface) {
    return surface->format->colorkey;
}

#else

#include <emscripten.h>
#include <stdlib.h>
#include <string.h>

namespace {

// One allocation per surface: the SDL record, its format, its palette and
// the colour key that the browser's SDL headers have no room for. `tag`
// tells our surfaces from the window's, which Emscripten's SDL made.
const uint32_t soft_tag = 0x56584c53u;

struct soft_surface {
    SDL_Surface surface;
    SDL_PixelFormat format;
    SDL_Palette palette;
    SDL_Color colors[256];
    // Stored in the surface's own pixel format; SDL_SetColorKey sets it back to 0 when keying is
    // switched off.
    Uint32 key;
    // Set at creation and cleared by SDL_FreeSurface; lock_data points here so that soft_of can
    // recognise surfaces made by this file.
    uint32_t tag;
};

soft_surface* soft_of(const SDL_Surface* s) {
    // The surface record is the first member, so the addresses agree.
    soft_surface* soft = reinterpret_cast<soft_surface*>(const_cast<SDL_Surface*>(s));
    // The tag is read only once lock_data points at it, so null and surfaces from Emscripten's SDL
    // give null without their memory being read past their own record.
    return s && s->lock_data == &soft->tag && soft->tag == soft_tag ? soft : nullptr;
}

// Shift and lost bits of one colour mask, as SDL computes them.
void mask_shift(Uint32 mask, Uint8* shift, Uint8* loss) {
    *shift = 0;
    *loss = 8;
    // An absent mask keeps shift 0 and loss 8, so channel returns 0 for it and SDL_MapRGB
    // contributes nothing.
    if (!mask)
        return;
    Uint32 m = mask;
    // Example: 0x07e0 has 5 zero bits below it (shift 5), then 6 one bits, which leaves a loss of
    // 8 - 6 = 2.
    while (!(m & 1)) {
        ++*shift;
        m >>= 1;
    }
    while (m & 1) {
        --*loss;
        m >>= 1;
    }
}

void set_masks(SDL_PixelFormat* f, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    f->Rmask = r;
    f->Gmask = g;
    f->Bmask = b;
    f->Amask = a;
    mask_shift(r, &f->Rshift, &f->Rloss);
    mask_shift(g, &f->Gshift, &f->Gloss);
    mask_shift(b, &f->Bshift, &f->Bloss);
    mask_shift(a, &f->Ashift, &f->Aloss);
}

Uint32 read_pixel(const Uint8* p, int bytes) {
    switch (bytes) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const Uint16*>(p);
        case 3:
            // Three bytes are assembled low byte first, the order write_pixel stores them in.
            return p[0] | (p[1] << 8) | (p[2] << 16);
        default:
            return *reinterpret_cast<const Uint32*>(p);
    }
}

void write_pixel(Uint8* p, int bytes, Uint32 v) {
    switch (bytes) {
        case 1:
            *p = static_cast<Uint8>(v);
            break;
        case 2:
            *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(v);
            break;
        case 3:
            p[0] = static_cast<Uint8>(v);
            p[1] = static_cast<Uint8>(v >> 8);
            p[2] = static_cast<Uint8>(v >> 16);
            break;
        default:
            *reinterpret_cast<Uint32*>(p) = v;
            break;
    }
}

// SDL 1.2's expansion of a channel of fewer than 8 bits: the value shifted
// up, its top bits repeated below so that full channels give 255.
Uint8 channel(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss) {
    if (!mask)
        return 0;
    const Uint32 v = (pixel & mask) >> shift;
    // Example: 5-bit red with loss 3 gives down 2, so 31 becomes (31 << 3) | (31 >> 2) = 248 | 7 =
    // 255; a 3-bit channel gives down -2 and gets no fill bits.
    const int down = 8 - 2 * loss;
    return static_cast<Uint8>((v << loss) | (down > 0 ? v >> down : 0));
}

bool same_format(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    // Paletted formats never count as the same, so an 8-bit source goes through its index map
    // instead of a raw copy.
    return a->BytesPerPixel == b->BytesPerPixel && a->BytesPerPixel > 1 && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

SDL_Rect whole(const SDL_Surface* s) {
    SDL_Rect r;
    r.x = 0;
    r.y = 0;
    r.w = s->w;
    r.h = s->h;
    return r;
}

// The plain copy of `w` x `h` pixels, converting each through RGB where
// the formats differ and leaving out the colour key when it is set.
void lower_blit(SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    const int sb = sf->BytesPerPixel;
    const int db = df->BytesPerPixel;
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = surface_color_key(src);
    const bool same = same_format(sf, df);
    // A paletted source maps each of its indices once per blit.
    Uint32 mapped[256];
    // Indices the palette does not cover map as black, so any 8-bit value has an entry.
    if (sb == 1 && sf->palette) {
        for (int i = 0; i < 256; ++i) {
            const SDL_Color c = i < sf->palette->ncolors ? sf->palette->colors[i] : SDL_Color{};
            mapped[i] = SDL_MapRGB(df, c.r, c.g, c.b);
        }
    }
    for (int y = 0; y < h; ++y) {
        const Uint8* from =
            static_cast<const Uint8*>(src->pixels) + (sy + y) * src->pitch + sx * sb;
        Uint8* to = static_cast<Uint8*>(dst->pixels) + (dy + y) * dst->pitch + dx * db;
        // Matching formats without a key copy each row whole; memmove also allows overlapping rows
        // within one surface.
        if (same && !keyed) {
            memmove(to, from, static_cast<size_t>(w) * sb);
            continue;
        }
        for (int x = 0; x < w; ++x, from += sb, to += db) {
            const Uint32 v = read_pixel(from, sb);
            // Key pixels are skipped, so the destination keeps what it had there.
            if (keyed && v == key)
                continue;
            Uint32 out = v;
            if (sb == 1 && sf->palette) {
                out = mapped[v & 255];
            } else if (!same) {
                // Differing formats go through 8-bit RGB; source alpha is dropped, and SDL_MapRGB
                // ORs in the destination's whole Amask.
                out = SDL_MapRGB(df, channel(v, sf->Rmask, sf->Rshift, sf->Rloss),
                                 channel(v, sf->Gmask, sf->Gshift, sf->Gloss),
                                 channel(v, sf->Bmask, sf->Bshift, sf->Bloss));
            }
            write_pixel(to, db, out);
        }
    }
}

// The RGB that a pixel value of `s` stands for.
SDL_Color color_of(const SDL_Surface* s, Uint32 v) {
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    SDL_Color c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.unused = 0;
    return c;
}

}  // namespace

Uint32 surface_color_key(const SDL_Surface* surface) {
    // Surfaces not made here, such as the window, report 0.
    const soft_surface* soft = soft_of(surface);
    return soft ? soft->key : 0;
}

extern "C" {

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 rmask,
                                  Uint32 gmask, Uint32 bmask, Uint32 amask) {
    // Sides that are negative or larger than 16384 give null.
    if (width < 0 || height < 0 || width > 16384 || height > 16384)
        return nullptr;
    // Depths up to 8 take one byte; 15 or 16 take 2, 24 takes 3 and 32 takes 4.
    const int bytes = depth <= 8 ? 1 : (depth + 7) / 8;
    soft_surface* soft = static_cast<soft_surface*>(calloc(1, sizeof(soft_surface)));
    if (!soft)
        return nullptr;
    // Rows padded to 4 bytes as SDL pads them.
    const int pitch = (width * bytes + 3) & ~3;
    // A zero height still gets one row, so that pixels is not null; SDL_FillRect and the blit
    // refuse surfaces whose pixels are null.
    soft->surface.pixels = calloc(static_cast<size_t>(pitch) * (height ? height : 1), 1);
    if (!soft->surface.pixels) {
        free(soft);
        return nullptr;
    }
    soft->tag = soft_tag;
    SDL_Surface* s = &soft->surface;
    // Only the key and alpha flags are kept.
    s->flags = flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA);
    s->format = &soft->format;
    s->w = width;
    s->h = height;
    s->pitch = pitch;
    s->lock_data = &soft->tag;
    s->clip_rect = whole(s);
    // SDL_FreeSurface releases the block when this count reaches zero.
    s->refcount = 1;
    // Any depth of 8 or below is reported as 8 bits.
    soft->format.BitsPerPixel = static_cast<Uint8>(bytes == 1 ? 8 : depth);
    soft->format.BytesPerPixel = static_cast<Uint8>(bytes);
    if (bytes == 1) {
        // SDL 1.2 starts an 8-bit surface on a grey ramp of 256 colours.
        soft->palette.ncolors = 256;
        soft->palette.colors = soft->colors;
        for (int i = 0; i < 256; ++i) {
            soft->colors[i].r = soft->colors[i].g = soft->colors[i].b = static_cast<Uint8>(i);
        }
        soft->format.palette = &soft->palette;
        set_masks(&soft->format, 0, 0, 0, 0);
    } else if (!rmask && !gmask && !bmask) {
        // SDL's default masks for the depth.
        if (bytes == 2)
            set_masks(&soft->format, 0x7c00, 0x03e0, 0x001f, 0);
        else
            set_masks(&soft->format, 0xff0000, 0x00ff00, 0x0000ff, 0);
    } else {
        // The caller's masks are used as given, alpha included.
        set_masks(&soft->format, rmask, gmask, bmask, amask);
    }
    return s;
}

void SDL_FreeSurface(SDL_Surface* s) {
    soft_surface* soft = soft_of(s);
    // Foreign surfaces and surfaces that are still referenced are left untouched.
    if (!soft || --s->refcount > 0)
        return;
    soft->tag = 0;
    free(s->pixels);
    free(soft);
}

// Pixels stay in ordinary memory, so locking has nothing to do and reports success.
int SDL_LockSurface(SDL_Surface*) {
    return 0;
}

void SDL_UnlockSurface(SDL_Surface*) {}

Uint32 SDL_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b) {
    if (f->palette) {
        // The nearest colour of the palette, as SDL_FindColor chooses it.
        Uint32 best = 0;
        // Squared RGB distance is used; ties keep the lowest index, and an exact match stops the
        // search. On the grey ramp, (10,20,30) picks 20, at distance 100 + 0 + 100 = 200, against
        // 203 for 19 and 21.
        unsigned best_distance = ~0u;
        for (int i = 0; i < f->palette->ncolors; ++i) {
            const SDL_Color& c = f->palette->colors[i];
            const int dr = c.r - r;
            const int dg = c.g - g;
            const int db = c.b - b;
            const unsigned d = static_cast<unsigned>(dr * dr + dg * dg + db * db);
            if (d < best_distance) {
                best = static_cast<Uint32>(i);
                best_distance = d;
                if (d == 0)
                    break;
            }
        }
        return best;
    }
    // Example in 5-6-5: (255,128,0) gives (31 << 11) | (32 << 5) = 0xf800 | 0x0400 = 0xfc00.
    return ((r >> f->Rloss) << f->Rshift) | ((g >> f->Gloss) << f->Gshift) |
           ((b >> f->Bloss) << f->Bshift) | f->Amask;
}

void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat* f, Uint8* r, Uint8* g, Uint8* b) {
    if (f->palette) {
        // Only the low byte is used as the index; an index outside the palette reads as black.
        const int i = static_cast<int>(pixel & 255);
        const SDL_Color c = i < f->palette->ncolors ? f->palette->colors[i] : SDL_Color{};
        *r = c.r;
        *g = c.g;
        *b = c.b;
        return;
    }
    *r = channel(pixel, f->Rmask, f->Rshift, f->Rloss);
    *g = channel(pixel, f->Gmask, f->Gshift, f->Gloss);
    *b = channel(pixel, f->Bmask, f->Bshift, f->Bloss);
}

int SDL_SetColorKey(SDL_Surface* s, int flag, Uint32 key) {
    soft_surface* soft = soft_of(s);
    // Surfaces not made here cannot hold a key and return -1.
    if (!soft)
        return -1;
    // Only SDL_SRCCOLORKEY matters; other bits such as SDL_RLEACCEL are ignored.
    if (flag & SDL_SRCCOLORKEY) {
        s->flags |= SDL_SRCCOLORKEY;
        soft->key = key;
    } else {
        s->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
        soft->key = 0;
    }
    return 0;
}

int SDL_SetPalette(SDL_Surface* s, int, const SDL_Color* colors, int first, int count) {
    SDL_Palette* p = s ? s->format->palette : nullptr;
    // Returns 0 for a surface with no palette, null colours or a negative start; entries past
    // ncolors are dropped without notice.
    if (!p || !colors || first < 0)
        return 0;
    for (int i = 0; i < count && first + i < p->ncolors; ++i)
        p->colors[first + i] = colors[i];
    return 1;
}

int SDL_SetColors(SDL_Surface* s, const SDL_Color* colors, int first, int count) {
    return SDL_SetPalette(s, SDL_LOGPAL, colors, first, count);
}

SDL_bool SDL_SetClipRect(SDL_Surface* s, const SDL_Rect* rect) {
    if (!s)
        return SDL_FALSE;
    SDL_Rect r = whole(s);
    if (rect) {
        // Intersects the rectangle with the surface. Example on 320x200: (-10,190,50,30) gives x0
        // 0, y0 190, x1 40, y1 200, so (0,190,40,10). A null rect restores the whole surface.
        const int x0 = rect->x > 0 ? rect->x : 0;
        const int y0 = rect->y > 0 ? rect->y : 0;
        int x1 = rect->x + rect->w;
        int y1 = rect->y + rect->h;
        if (x1 > s->w)
            x1 = s->w;
        if (y1 > s->h)
            y1 = s->h;
        r.x = x0;
        r.y = y0;
        r.w = x1 > x0 ? x1 - x0 : 0;
        r.h = y1 > y0 ? y1 - y0 : 0;
    }
    s->clip_rect = r;
    return r.w > 0 && r.h > 0 ? SDL_TRUE : SDL_FALSE;
}

int SDL_FillRect(SDL_Surface* s, const SDL_Rect* rect, Uint32 color) {
    if (!s || !s->pixels)
        return -1;
    const SDL_Rect& c = s->clip_rect;
    // The fill covers the clip rectangle, narrowed further by `rect` when one is given; widths or
    // heights that come out negative just leave the loops empty.
    int x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    if (rect) {
        x0 = rect->x > x0 ? rect->x : x0;
        y0 = rect->y > y0 ? rect->y : y0;
        x1 = rect->x + rect->w < x1 ? rect->x + rect->w : x1;
        y1 = rect->y + rect->h < y1 ? rect->y + rect->h : y1;
    }
    // `color` is written raw, so it must already be in the surface's pixel format (for example
    // from SDL_MapRGB).
    const int bytes = s->format->BytesPerPixel;
    for (int y = y0; y < y1; ++y) {
        Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x0 * bytes;
        for (int x = x0; x < x1; ++x, p += bytes)
            write_pixel(p, bytes, color);
    }
    return 0;
}

// SDL 1.2's clipping: the source rectangle to the source, then the place to
// the destination's clip rectangle; `dstrect` gets the rectangle drawn.
int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst || !src->pixels || !dst->pixels)
        return -1;
    SDL_Rect place = {0, 0, 0, 0};
    // Only x and y are read from dstrect; with none given, the picture lands at 0,0.
    SDL_Rect* out = dstrect ? dstrect : &place;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcrect) {
        sx = srcrect->x;
        w = srcrect->w;
        // A negative source origin trims the width and moves the destination by the same amount,
        // keeping pixels aligned.
        if (sx < 0) {
            w += sx;
            out->x -= sx;
            sx = 0;
        }
        if (src->w - sx < w)
            w = src->w - sx;
        sy = srcrect->y;
        h = srcrect->h;
        if (sy < 0) {
            h += sy;
            out->y -= sy;
            sy = 0;
        }
        if (src->h - sy < h)
            h = src->h - sy;
    }
    const SDL_Rect& clip = dst->clip_rect;
    // Example: clip x 0, out->x -5, w 20 gives d 5, so w becomes 15, out->x 0 and sx 5.
    int d = clip.x - out->x;
    if (d > 0) {
        w -= d;
        out->x += d;
        sx += d;
    }
    d = out->x + w - clip.x - clip.w;
    if (d > 0)
        w -= d;
    d = clip.y - out->y;
    if (d > 0) {
        h -= d;
        out->y += d;
        sy += d;
    }
    d = out->y + h - clip.y - clip.h;
    if (d > 0)
        h -= d;
    // A fully clipped blit returns 0 with an empty dstrect.
    if (w <= 0 || h <= 0) {
        out->w = 0;
        out->h = 0;
        return 0;
    }
    out->w = w;
    out->h = h;
    lower_blit(src, sx, sy, dst, out->x, out->y, w, h);
    return 0;
}

SDL_Surface* SDL_ConvertSurface(SDL_Surface* src, SDL_PixelFormat* f, Uint32 flags) {
    if (!src || !f)
        return nullptr;
    // Same size, with the target format's depth and masks.
    SDL_Surface* out = SDL_CreateRGBSurface(flags, src->w, src->h, f->BitsPerPixel, f->Rmask,
                                            f->Gmask, f->Bmask, f->Amask);
    if (!out)
        return nullptr;
    if (f->palette)
        SDL_SetPalette(out, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
    // The whole picture, key colour included; the key then follows by its
    // colour, as SDL 1.2 carries it over.
    const Uint32 keyed = src->flags & SDL_SRCCOLORKEY;
    // The key flag is cleared so that lower_blit copies every pixel, then restored unchanged.
    src->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
    lower_blit(src, 0, 0, out, 0, 0, src->w, src->h);
    src->flags |= keyed;
    if (keyed) {
        // The key moves through its RGB, so a paletted target gets the nearest index.
        const SDL_Color c = color_of(src, surface_color_key(src));
        SDL_SetColorKey(out, SDL_SRCCOLORKEY, SDL_MapRGB(out->format, c.r, c.g, c.b));
    }
    return out;
}

// The game's display format is the desktop's: 16 bits, 5-6-5.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* src) {
    // Zeroed, so the format has no palette and SDL_ConvertSurface makes a plain 16-bit surface.
    SDL_PixelFormat f;
    memset(&f, 0, sizeof f);
    f.BitsPerPixel = 16;
    f.BytesPerPixel = 2;
    set_masks(&f, 0xf800, 0x07e0, 0x001f, 0);
    return SDL_ConvertSurface(src, &f, 0);
}

}  // extern "C"

namespace {

uint32_t le32(const uint8_t* p) {
    // The top byte is widened first, so the shift by 24 stays unsigned.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One row of a BMP of `bits` per pixel into the surface's row.
void bmp_row(const uint8_t* from, int bits, int width, Uint8* to) {
    // Eight bits and more are copied raw, in the file's byte order.
    if (bits >= 8) {
        memcpy(to, from, static_cast<size_t>(width) * (bits / 8));
        return;
    }
    // Example at 4 bits: 2 pixels per byte; x 3 reads byte 1 with shift 8 - 4*2 = 0, the low
    // nibble. At 1 bit, x 0 takes the top bit.
    const int per_byte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bits * (x % per_byte + 1);
        to[x] = static_cast<Uint8>((from[x / per_byte] >> shift) & mask);
    }
}

}  // namespace

SDL_Surface* web_load_bmp(const uint8_t* bytes, size_t size) {
    // 54 bytes is the 14-byte file header plus the 40-byte info header whose fields are read
    // below.
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return nullptr;
    const uint32_t offset = le32(bytes + 10);
    const uint32_t header = le32(bytes + 14);
    const int width = static_cast<int>(le32(bytes + 18));
    // Height is read as signed; a negative (top-down) height is refused by the check below.
    const int height = static_cast<int>(le32(bytes + 22));
    const int bits = bytes[28] | (bytes[29] << 8);
    const uint32_t compression = le32(bytes + 30);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return nullptr;
    Uint32 r = 0, g = 0, b = 0;
    // Defaults per depth; 16 bits means 5-5-5 unless bit fields follow.
    if (bits == 16) {
        r = 0x7c00;
        g = 0x03e0;
        b = 0x001f;
    } else if (bits == 24 || bits == 32) {
        r = 0xff0000;
        g = 0x00ff00;
        b = 0x0000ff;
    }
    if (compression == 3 && 14 + header + 12 <= size) {
        // Bit fields: right after a 40-byte header, or inside a longer one.
        r = le32(bytes + 54);
        g = le32(bytes + 58);
        b = le32(bytes + 62);
    }
    // Depths below 8 are widened to one byte per pixel.
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, bits < 8 ? 8 : bits, r, g, b, 0);
    if (!s)
        return nullptr;
    if (bits <= 8) {
        uint32_t colors = le32(bytes + 46);
        // A count of 0, or one above what the depth allows, means the full 2^bits colours.
        if (colors == 0 || colors > (1u << bits))
            colors = 1u << bits;
        const size_t table = 14 + header;
        SDL_Palette* p = s->format->palette;
        p->ncolors = static_cast<int>(colors);
        // Entries are blue, green, red, padding; entries cut off by the file's end keep the grey
        // ramp.
        for (uint32_t i = 0; i < colors && table + 4 * i + 3 < size; ++i) {
            p->colors[i].b = bytes[table + 4 * i];
            p->colors[i].g = bytes[table + 4 * i + 1];
            p->colors[i].r = bytes[table + 4 * i + 2];
        }
    }
    // Rows are padded to 4 bytes: 5 pixels at 24 bits is 120 bits, giving (120 + 31) / 32 * 4 = 16
    // bytes.
    const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // All pixel rows must lie within the bytes, or the surface is freed and null returned.
    if (offset + row_bytes * height > size) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        // Bottom row first in the file.
        const uint8_t* from = bytes + offset + row_bytes * (height - 1 - y);
        bmp_row(from, bits, width, static_cast<Uint8*>(s->pixels) + y * s->pitch);
    }
    return s;
}

void web_show_picture(SDL_Surface* picture) {
    // Only 2-byte pictures are shown; anything else is ignored.
    if (!picture || picture->format->BytesPerPixel != 2)
        return;
    // The buffer is kept between calls and only ever grows.
    static uint32_t* rgba = nullptr;
    static int rgba_pixels = 0;
    const int count = picture->w * picture->h;
    if (count > rgba_pixels) {
        free(rgba);
        rgba = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * count));
        // After a failed allocation the size is reset, so the next call tries again.
        rgba_pixels = rgba ? count : 0;
        if (!rgba)
            return;
    }
    const SDL_PixelFormat* f = picture->format;
    // Each pixel becomes the bytes R, G, B, 255 through channel, so 5-6-5 white becomes
    // 0xffffffff.
    for (int y = 0; y < picture->h; ++y) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<Uint8*>(picture->pixels) +
                                                            y * picture->pitch);
        uint32_t* to = rgba + y * picture->w;
        for (int x = 0; x < picture->w; ++x) {
            const Uint32 v = row[x];
            // Little-endian RGBA bytes, opaque.
            to[x] = channel(v, f->Rmask, f->Rshift, f->Rloss) |
                    (channel(v, f->Gmask, f->Gshift, f->Gloss) << 8) |
                    (channel(v, f->Bmask, f->Bshift, f->Bloss) << 16) | 0xff000000u;
        }
    }
    // clang-format off
    EM_ASM({
        var canvas = Module['canvas'];
        if (!canvas) return;
        var context = canvas.getContext('2d');
        var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
        context.putImageData(data, 0, 0);
    }, rgba, picture->w, picture->h);
    // clang-format on
}

#endif
