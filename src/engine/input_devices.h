// The kernel's list of input devices (/proc/bus/input/devices), for telling
// whether an open gamepad is still plugged in: classic SDL 1.2 goes on
// reporting a pulled-out pad's last state and never says that it left.
#pragma once

#include <stddef.h>

// Looks for a device of one name in the list, fed in pieces of any size: a
// line `N: Name="<name>"` of a device block. Keeps no more than one line's
// progress, so that it can be fed from a fixed buffer.
class input_device_finder {
public:
    // Looks for `name`; a name longer than name_limit - 1 bytes is never found.
    explicit input_device_finder(const char* name);

    // The next piece of the list.
    void feed(const char* bytes, size_t size);

    // 1 once a whole line named the device; after the last piece, a last
    // line without its line end counts too.
    int found() const;

    enum { name_limit = 256 };

private:
    char line_[name_limit + 16] = {};  // the line looked for, with its line end
    size_t length_ = 0;                // its length, 0 when nothing can match
    size_t at_ = 0;                    // bytes of the current line that matched
    bool matching_ = true;             // the current line still matches
    bool found_ = false;
};

// 1 when the kernel lists an input device named `name`, 0 when it does not,
// -1 when the list cannot be read (no /proc, another system).
int input_device_listed(const char* name);
