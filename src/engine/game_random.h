// The game's own random number generator. It gives exactly the numbers that
// glibc's rand() gives after srand() with the same seed (the additive
// feedback generator of 31 words that glibc uses), but as code of ours: a
// recorded game then plays the same on every C library (musl, the
// browser's) and on every build, and a game scene can own its generator
// instead of sharing the C library's one program-wide state.
#pragma once

#include <stdint.h>

class game_random {
public:
    // Seeded with 1, as rand() is before any srand().
    game_random();
    virtual ~game_random() = default;

    // Starts the sequence of `seed` afresh (srand: 0 counts as 1).
    void seed(uint32_t seed);

    // The next number, 0 to 2147483647 (rand). Virtual only so that a test
    // can hand a scene numbers of its choosing.
    virtual int next();

private:
    // One step of the generator: next() and the stirring of seed().
    int step();

    uint32_t words_[31];
    int front_ = 3;
    int rear_ = 0;
};
