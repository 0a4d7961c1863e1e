// At most N submissions a minute from one client address: a sliding window
// of the last 60 seconds per address. The caller hands in the time, so tests
// step it by hand.
#pragma once

#include <stdint.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>

class rate_limit {
public:
    // `per_minute`: submissions allowed per address in any 60 seconds; 0
    // turns the limit off.
    explicit rate_limit(int per_minute);
    // Counts one submission from `address` at `now` (seconds, any steady
    // clock) and says whether it is within the limit. A refused one counts
    // too, so a client that keeps trying stays refused.
    bool allow(const std::string& address, int64_t now);

private:
    void forget_old(int64_t now);

    int per_minute_;
    std::map<std::string, std::deque<int64_t>> seen_;
    int64_t last_sweep_ = 0;
    std::mutex mutex_;
};
