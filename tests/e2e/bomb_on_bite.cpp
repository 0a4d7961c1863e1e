// bomb_on_bite [--sweep] <health mark> <limit ms>: waits until the game's
// health bar shows less than <health mark> (at most <limit ms>), then drops a
// bomb on the player: the pointer goes to the middle of the field and the
// right button is held until the HUD's row of bomb icons changes (at most
// 5 s), then let go. With --sweep the left button is held meanwhile and the
// pointer sweeps round the player, spraying, as a player fending off the
// chasers would; it is let go at the bite.
//
// Prints one line on what happened. Exit status 0 when the bomb dropped, 1
// when health stayed at the mark, 2 when the icons did not change, 3 when
// health had run out before the bomb, 4 for bad arguments or no display.
//
// Why a program: a bite drains about 30 health a second, and a shell loop
// that reads the screen through a new process each time, then starts others
// to let go of one button and press another, can take more than a second on
// a loaded machine. Held on, the right button drops a bomb every half second.
// This one watches in a tight loop and acts within milliseconds.
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "x_screen.h"

namespace {

// Where the game draws things: the health bar from (80, 16), one pixel a
// point, green; the player in the middle; the bomb icons, five 16-pixel slots
// from (20, 40).
const int bar_x = 80, bar_y = 16;
const int player_x = 320, player_y = 240;
const int icons_x = 20, icons_y = 40, icons_w = 80, icons_h = 16;
const int icons_limit_ms = 5000;
// The sweep: eight points 100 pixels round the player, 50 ms apart.
const int sweep_points[8][2] = {{420, 240}, {391, 311}, {320, 340}, {249, 311},
                                {220, 240}, {249, 169}, {320, 140}, {391, 169}};
const int sweep_step_ms = 50;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void nap() {
    const timespec pause = {0, 2 * 1000000};
    nanosleep(&pause, nullptr);
}

bool bar_green_at(Display* display, int x) {
    const std::vector<rgb_pixel> p = read_rectangle(display, x, bar_y, 1, 1);
    return !p.empty() && p[0].r < 40 && p[0].g > 120 && p[0].b < 40;
}

void move_pointer(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void set_button(Display* display, unsigned button, bool down) {
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const bool sweep = argc == 4 && strcmp(argv[1], "--sweep") == 0;
    const int first = sweep ? 2 : 1;
    const int mark = argc == first + 2 ? atoi(argv[first]) : 0;
    const int limit_ms = argc == first + 2 ? atoi(argv[first + 1]) : 0;
    if (mark < 1 || mark > 100 || limit_ms <= 0) {
        fprintf(stderr, "usage: bomb_on_bite [--sweep] <health mark 1..100> <limit ms>\n");
        return 4;
    }
    Display* display = XOpenDisplay(nullptr);
    int event_base, error_base, major, minor;
    if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        fprintf(stderr, "bomb_on_bite: no display with the XTEST extension\n");
        return 4;
    }
    const long long start = now_ms();
    const int mark_x = bar_x + mark - 1;
    int point = 0;
    long long next_step = start;
    if (sweep) {
        move_pointer(display, sweep_points[0][0], sweep_points[0][1]);
        set_button(display, 1, true);
    }
    bool bitten = false;
    while (!(bitten = !bar_green_at(display, mark_x)) && now_ms() - start < limit_ms) {
        if (sweep && now_ms() >= next_step) {
            point = (point + 1) % 8;
            move_pointer(display, sweep_points[point][0], sweep_points[point][1]);
            next_step += sweep_step_ms;
        }
        nap();
    }
    if (sweep)
        set_button(display, 1, false);
    const long long bite = now_ms();
    if (!bitten) {
        printf("health stayed at %d or more for %d ms\n", mark, limit_ms);
        XCloseDisplay(display);
        return 1;
    }
    if (!bar_green_at(display, bar_x)) {
        printf("health had run out %lld ms after the start, before the bomb\n", bite - start);
        XCloseDisplay(display);
        return 3;
    }
    const std::vector<rgb_pixel> icons =
        read_rectangle(display, icons_x, icons_y, icons_w, icons_h);
    move_pointer(display, player_x, player_y);
    set_button(display, 3, true);
    const long long press = now_ms();
    bool dropped = false;
    while (!dropped && now_ms() - press < icons_limit_ms) {
        const std::vector<rgb_pixel> seen =
            read_rectangle(display, icons_x, icons_y, icons_w, icons_h);
        dropped = !seen.empty() && !icons.empty() && !(seen == icons);
        if (!dropped)
            nap();
    }
    set_button(display, 3, false);
    XCloseDisplay(display);
    if (!dropped) {
        printf("bitten after %lld ms; the bomb icons stayed the same for %d ms\n", bite - start,
               icons_limit_ms);
        return 2;
    }
    printf("bitten after %lld ms; the bomb icons changed %lld ms after the press\n", bite - start,
           now_ms() - press);
    return 0;
}
