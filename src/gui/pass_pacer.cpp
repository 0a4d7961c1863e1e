#include "gui/pass_pacer.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include "engine/platform.h"
#include "engine/ticks.h"

int pass_rate_from_setting(const char* value) {
    if (!value)
        return default_pass_rate;
    char* end = nullptr;
    errno = 0;
    const long asked = strtol(value, &end, 10);
    // strtol skips leading blanks and takes a sign; a setting is digits only.
    const bool digits_only = value[0] >= '0' && value[0] <= '9' && *end == '\0';
    if (digits_only && errno == 0 && asked >= lowest_pass_rate && asked <= highest_pass_rate)
        return static_cast<int>(asked);
    fprintf(stderr,
            "WARNING: VEXALON_FPS=[%s] is not a whole number from %d to %d; "
            "running at %d passes a second\n",
            value, lowest_pass_rate, highest_pass_rate, default_pass_rate);
    return default_pass_rate;
}

void pass_pacer::set_rate(int passes_per_second) {
    if (passes_per_second < lowest_pass_rate || passes_per_second > highest_pass_rate)
        passes_per_second = default_pass_rate;
    // Taken at the next start: changing the rate of a run in progress would
    // put the passes already counted at the new rate's times.
    asked_rate_ = passes_per_second;
}

void pass_pacer::start() {
    rate_ = asked_rate_;
    origin_ = platform().ticks();
    count_ = 0;
}

void pass_pacer::wait_for_next_pass() {
    ++count_;
    const uint32_t due = origin_ + static_cast<uint32_t>(count_ * 1000 / rate_);
    const uint32_t now = platform().ticks();
    const int32_t ahead = tick_diff(due, now);
    if (ahead <= -(1000 / rate_)) {
        // A frame or more behind: the passes missed are not made up.
        origin_ = now;
        count_ = 0;
#ifdef __EMSCRIPTEN__
        platform().delay(0);  // the page's moment, as below
#endif
        return;
    }
    if (ahead > 0)
        platform().delay(static_cast<uint32_t>(ahead));
#ifdef __EMSCRIPTEN__
    // In the browser the page draws and takes input only while the program
    // sleeps: even a late pass hands it a moment.
    else
        platform().delay(0);
#endif
    // A second's passes are due: the next second counts from its end, which
    // keeps count_ small.
    if (count_ >= rate_) {
        origin_ += 1000;
        count_ = 0;
    }
}
