#include "server/rate_limit.h"

namespace {

const int64_t window_seconds = 60;

}  // namespace

rate_limit::rate_limit(int per_minute) : per_minute_(per_minute) {}

void rate_limit::forget_old(int64_t now) {
    // Once a minute, addresses that sent nothing for a minute are dropped,
    // so the table stays as small as the set of recent clients.
    if (now - last_sweep_ < window_seconds)
        return;
    last_sweep_ = now;
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (it->second.empty() || now - it->second.back() >= window_seconds)
            it = seen_.erase(it);
        else
            ++it;
    }
}

bool rate_limit::allow(const std::string& address, int64_t now) {
    if (per_minute_ <= 0)
        return true;
    std::lock_guard<std::mutex> lock(mutex_);
    forget_old(now);
    std::deque<int64_t>& times = seen_[address];
    while (!times.empty() && now - times.front() >= window_seconds)
        times.pop_front();
    // A client refused again and again keeps no more than twice the limit.
    if (times.size() < static_cast<size_t>(2 * per_minute_))
        times.push_back(now);
    return times.size() <= static_cast<size_t>(per_minute_);
}
