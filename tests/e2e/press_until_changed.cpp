// press_until_changed <button> <x> <y> <rx> <ry> <rw> <rh> <limit ms>: moves
// the pointer to (x, y), presses the mouse button and holds it until the
// pixels of the rectangle (rx, ry, rw, rh) of the root window differ from what
// they were before the press, then lets it go. Exit status 0 when the
// rectangle changed, 1 when it had not changed within the limit (the button
// is let go either way), 2 for bad arguments or no display.
//
// The game reads a button's state once a frame, so a click can come and go
// between two frames; held, a button may act again (a bomb every half
// second). A shell loop that reads the screen through a new process each time
// can take more than that on a loaded machine; this one watches in a tight
// loop and lets go within a few milliseconds of the change.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

namespace {

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The raw pixel values of the rectangle; empty when it cannot be read.
std::vector<unsigned long> read_rectangle(Display* display, int x, int y, int w, int h) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        fprintf(stderr, "usage: press_until_changed <button> <x> <y> <rx> <ry> <rw> <rh> <limit ms>\n");
        return 2;
    }
    int value[8];
    for (int i = 0; i < 8; ++i)
        value[i] = atoi(argv[i + 1]);
    const unsigned button = static_cast<unsigned>(value[0]);
    const int rx = value[3], ry = value[4], rw = value[5], rh = value[6];
    if (button < 1 || button > 5 || rw <= 0 || rh <= 0 || value[7] <= 0) {
        fprintf(stderr, "press_until_changed: bad arguments\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int event_base, error_base, major, minor;
    if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        fprintf(stderr, "press_until_changed: no display with the XTEST extension\n");
        return 2;
    }
    const std::vector<unsigned long> before = read_rectangle(display, rx, ry, rw, rh);
    XTestFakeMotionEvent(display, -1, value[1], value[2], CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XFlush(display);
    const long long end = now_ms() + value[7];
    bool changed = false;
    while (!changed && now_ms() < end) {
        const std::vector<unsigned long> seen = read_rectangle(display, rx, ry, rw, rh);
        changed = !seen.empty() && !before.empty() && seen != before;
        if (!changed) {
            const timespec pause = {0, 2 * 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return changed ? 0 : 1;
}
