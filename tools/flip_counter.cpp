// A preload library for tools/cpu_probe.sh: counts the game's SDL_Flip calls
// and appends, for every whole second, the count and the milliseconds spent
// inside SDL_Flip to the file named by FLIP_COUNTER_LOG, one "count ms" line
// a second (a flip that waits for the display's refresh shows in the ms). Built by the probe with
//   c++ -shared -fPIC -o flip_counter.so tools/flip_counter.cpp -ldl
// and loaded with LD_PRELOAD; it works on both SDL 1.2 runtimes, since the
// game's call to SDL_Flip finds this one first.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

struct SDL_Surface;

namespace {

using flip_function = int (*)(SDL_Surface*);

long long now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

long long second_start = 0;
int flips_this_second = 0;
long long flip_us_this_second = 0;

// Writes the finished second's count; a second without flips writes 0.
void note_flip(long long now) {
    if (second_start == 0)
        second_start = now;
    while (now - second_start >= 1000000) {
        if (const char* path = getenv("FLIP_COUNTER_LOG")) {
            if (FILE* log = fopen(path, "a")) {
                fprintf(log, "%d %lld\n", flips_this_second, flip_us_this_second / 1000);
                fclose(log);
            }
        }
        flips_this_second = 0;
        flip_us_this_second = 0;
        second_start += 1000000;
    }
    ++flips_this_second;
}

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* surface) {
    static flip_function real = reinterpret_cast<flip_function>(dlsym(RTLD_NEXT, "SDL_Flip"));
    const long long start = now_us();
    note_flip(start);
    const int result = real ? real(surface) : -1;
    flip_us_this_second += now_us() - start;
    return result;
}
