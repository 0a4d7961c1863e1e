// Reading the X display's root window for the end-to-end helper programs:
// one XGetImage is quick and, unlike a screenshot tool, does not hold the X
// server while it reads.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

struct rgb_pixel {
    unsigned r, g, b;  // 0..255
    bool operator==(const rgb_pixel& other) const {
        return r == other.r && g == other.g && b == other.b;
    }
};

// The 8-bit value of one channel of a pixel, for a channel mask of any width.
inline unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

// The colours of the rectangle, row by row; empty when it cannot be read.
inline std::vector<rgb_pixel> read_rectangle(Display* display, int x, int y, int width,
                                             int height) {
    std::vector<rgb_pixel> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                              channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return pixels;
}
