// screen_pixels <x> <y> <width> <height>: prints the colours of a rectangle of
// the X display's root window, one "r g b" line (0..255) per pixel, row by
// row. The end-to-end tests read the game's screen with it many times a
// second.
#include <stdio.h>
#include <stdlib.h>

#include "x_screen.h"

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
    const std::vector<rgb_pixel> pixels = read_rectangle(display, x, y, width, height);
    XCloseDisplay(display);
    if (pixels.empty()) {
        fprintf(stderr, "screen_pixels: cannot read %dx%d+%d+%d\n", width, height, x, y);
        return 1;
    }
    for (const rgb_pixel& p : pixels)
        printf("%u %u %u\n", p.r, p.g, p.b);
    return 0;
}
