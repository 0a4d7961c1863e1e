#include "engine/ticks.h"

int32_t tick_diff(uint32_t now, uint32_t then) {
    // Unsigned subtraction wraps cleanly; reading the result as two's
    // complement gives the signed distance. Done by hand: converting an
    // out-of-range value to int32_t is only defined from C++20 on.
    const uint32_t d = now - then;
    if (d <= static_cast<uint32_t>(INT32_MAX))
        return static_cast<int32_t>(d);
    return -static_cast<int32_t>(~d) - 1;
}

int tick_passed(uint32_t now, uint32_t when) {
    if (when == 0)
        return now != 0 ? 1 : 0;
    return tick_diff(now, when) > 0 ? 1 : 0;
}

uint32_t tick_after(uint32_t now, uint32_t ms) {
    const uint32_t when = now + ms;
    return when != 0 ? when : 1;
}
