// The connections of a store are numbered slots; this hands each slot to one
// caller at a time, so the worker threads share a few connections instead of
// queuing behind one. A caller waits only while every slot is taken.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

class slot_pool {
public:
    // Makes the slots 0 to count - 1 free; also after close().
    void open(int count);
    // A free slot, waiting while all are taken; -1 once the pool is closed.
    int take();
    // Hands a slot from take() back.
    void give_back(int slot);
    // Refuses new callers, then waits until every slot taken is back.
    void close();

private:
    std::mutex mutex_;
    // One waiter wakes per slot handed back (not all of them: with dozens of
    // threads waiting that would be a stampede for one slot).
    std::condition_variable slot_free_;
    std::condition_variable all_back_;
    std::vector<int> free_;
    int taken_ = 0;
    bool open_ = false;
};

// A slot for the length of a scope.
class slot_lease {
public:
    explicit slot_lease(slot_pool& pool) : pool_(pool), slot_(pool.take()) {}
    ~slot_lease() {
        if (slot_ >= 0)
            pool_.give_back(slot_);
    }
    slot_lease(const slot_lease&) = delete;
    slot_lease& operator=(const slot_lease&) = delete;
    // The slot, or -1 when the pool is closed.
    int slot() const { return slot_; }

private:
    slot_pool& pool_;
    int slot_;
};
