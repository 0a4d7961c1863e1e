// screen_pixels <x> <y> <width> <height>: prints the colours of a rectangle of
// the X display's root window, one "r g b" line (0..255) per pixel, row by
// row. The end-to-end tests read the game's screen with it many times a
// second; one XGetImage is quick and, unlike a screenshot tool, does not
// hold the X server while it reads.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The 8-bit value of one channel of a pixel, for a channel mask of any width.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: screen_pixels <x> <y> <width> <height>\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const int width = atoi(argv[3]), height = atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "screen_pixels: cannot open the display\n");
        return 1;
    }
    XImage* image = width > 0 && height > 0 ? XGetImage(display, DefaultRootWindow(display), x, y,
                                                        width, height, AllPlanes, ZPixmap)
                                            : nullptr;
    if (!image) {
        fprintf(stderr, "screen_pixels: cannot read %dx%d+%d+%d\n", width, height, x, y);
        XCloseDisplay(display);
        return 1;
    }
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            printf("%u %u %u\n", channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                   channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
