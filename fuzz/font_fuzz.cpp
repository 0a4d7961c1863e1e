// Fuzzes the font reader and the text operations with an arbitrary font
// image: any size and depth, any marker row, any palette, then measuring,
// drawing and wrapping an arbitrary string onto a small clipped target.
// The widest image (2048) holds the game's own font, whose seed the build
// makes from the generated data (fuzz/seed_maker.cpp).
//
// Input bytes, in order (missing bytes count as 0):
//   0-1  image width - 1 (mod 2048)       2  image height - 1 (mod 40)
//   3    depth: 8, 16, 24 or 32 bits       4  palette changes n (mod 16)
//   n x (index, r, g, b)                   then 4 bytes: pen x, y (signed), clip x, clip w
//   3 bytes text colour r, g, b            then the image's pixel bytes, row by row
//   the rest: the text (at most 1500 bytes)
#include <SDL.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "font_builder.h"
#include "gfx/font.h"
#include "gfx/text_wrap.h"

namespace {

class input_reader {
public:
    input_reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    void fill(uint8_t* out, size_t n) {
        const size_t have = pos_ < size_ ? size_ - pos_ : 0;
        const size_t take = n < have ? n : have;
        if (take)
            memcpy(out, data_ + pos_, take);
        memset(out + take, 0, n - take);
        pos_ += take;
    }
    std::string rest(size_t limit) {
        const size_t have = pos_ < size_ ? size_ - pos_ : 0;
        std::string s(reinterpret_cast<const char*>(data_ + pos_), have < limit ? have : limit);
        pos_ = size_;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

SDL_Surface* make_image(int w, int h, int bpp) {
    switch (bpp) {
        case 16:
            return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
        case 24:
        case 32:
            return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        default:
            // Greys, with the marker colour at 255 so that runs are easy to
            // find; the pixels come from the input.
            return build_font_image({w, h, {}, palette_greys, 0, 0, false});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input_reader in(data, size);
    const int w = 1 + (in.byte() | (in.byte() << 8)) % 2048;
    const int h = 1 + in.byte() % 40;
    static const int depths[4] = {8, 16, 24, 32};
    const int bpp = depths[in.byte() % 4];

    SDL_Surface* image = make_image(w, h, bpp);
    if (!image)
        return 0;
    const int changes = in.byte() % 16;
    for (int i = 0; i < changes; ++i) {
        SDL_Color c;
        const int index = in.byte();
        c.r = in.byte();
        c.g = in.byte();
        c.b = in.byte();
        c.unused = 0;
        if (image->format->palette)
            SDL_SetPalette(image, SDL_LOGPAL | SDL_PHYSPAL, &c, index, 1);
    }
    const int pen_x = static_cast<int8_t>(in.byte()) * 2;
    const int pen_y = static_cast<int8_t>(in.byte());
    const int clip_x = in.byte() % 80;
    const int clip_w = in.byte() % 100;
    const rgba_color color = {in.byte() / 200.0f, in.byte() / 200.0f, in.byte() / 200.0f, 1.0f};
    for (int y = 0; y < h; ++y) {
        in.fill(static_cast<uint8_t*>(image->pixels) + y * image->pitch,
                static_cast<size_t>(w) * image->format->BytesPerPixel);
    }
    const std::string text = in.rest(1500);

    bitmap_font f;
    font_build(f, image);
    set_text_color(f, color);

    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 96, 48, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Rect clip = {static_cast<Sint16>(clip_x), 4, static_cast<Uint16>(clip_w), 36};
    SDL_SetClipRect(target, &clip);

    volatile int sink = text_width(f, text.c_str());
    draw_text(f, target, pen_x, pen_y, text.c_str());
    std::string copy = text;
    sink = sink + line_break(f, &copy[0], clip_x + clip_w - pen_x);
    sink = sink + draw_text_wrapped(f, target, pen_x, pen_y, text.c_str());
    (void)sink;

    SDL_FreeSurface(target);
    SDL_FreeSurface(image);
    return 0;
}
