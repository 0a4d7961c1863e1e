/*
 * Tells whether the kernel's device list holds an exact `N: Name="..."` line. The finder builds
 * that line once, with its line end. feed then compares the incoming bytes against it one line at
 * a time, starting over at each newline, so it can be fed from a fixed buffer. input_device_listed
 * streams /proc/bus/input/devices through one finder in 4096-byte reads.
 */
#include "engine/input_devices.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

input_device_finder::input_device_finder(const char* name) {
    const int written = snprintf(line_, sizeof line_, "N: Name=\"%s\"\n", name ? name : "");
    // If the name is null or too long, length_ stays 0, and feed and found then never match.
    if (name && strlen(name) < name_limit && written > 0)
        length_ = static_cast<size_t>(written);
}

void input_device_finder::feed(const char* bytes, size_t size) {
    for (size_t i = 0; i < size && !found_ && length_ > 0; ++i) {
        const char c = bytes[i];
        // After the first differing byte the line is given up until its newline. When the newline
        // itself matches, it completes the line, and only then is at_ reset.
        if (matching_ && at_ < length_ && line_[at_] == c) {
            ++at_;
            found_ = at_ == length_;
        } else {
            matching_ = false;
        }
        if (c == '\n') {
            at_ = 0;
            matching_ = true;
        }
    }
}

int input_device_finder::found() const {
    // The list's last line may come without its line end.
    return found_ || (length_ > 0 && matching_ && at_ + 1 == length_) ? 1 : 0;
}

int input_device_listed(const char* name) {
    const int fd = open("/proc/bus/input/devices", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    input_device_finder finder(name);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        finder.feed(buffer, static_cast<size_t>(got));
    close(fd);
    // A failed read gives -1 even if a match was already seen.
    if (got < 0)
        return -1;
    return finder.found();
}
