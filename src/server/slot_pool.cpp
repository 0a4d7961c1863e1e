/*
 * Hands out connection slot numbers under one mutex. take blocks on slot_free_ until a slot is
 * free or the pool closes, give_back wakes one taker, and close waits on all_back_ until taken_
 * falls to zero.
 */
#include "server/slot_pool.h"

void slot_pool::open(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.clear();
    // Pushed in reverse so that take, which pops from the back, hands out slot 0 first.
    for (int slot = count - 1; slot >= 0; --slot)
        free_.push_back(slot);
    taken_ = 0;
    open_ = true;
}

int slot_pool::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    slot_free_.wait(lock, [this] { return !open_ || !free_.empty(); });
    if (!open_)
        return -1;
    const int slot = free_.back();
    free_.pop_back();
    ++taken_;
    return slot;
}

void slot_pool::give_back(int slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(slot);
    --taken_;
    if (open_)
        slot_free_.notify_one();
    else if (taken_ == 0)
        all_back_.notify_all();
}

void slot_pool::close() {
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    slot_free_.notify_all();
    all_back_.wait(lock, [this] { return taken_ == 0; });
    free_.clear();
}
