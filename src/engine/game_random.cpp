#include "engine/game_random.h"

game_random::game_random() {
    seed(1);
}

void game_random::seed(uint32_t seed) {
    // The words start from a Lehmer sequence (16807, modulo 2^31 - 1, by
    // Schrage's method so that nothing overflows), read as a signed 32-bit
    // number as the C library reads its unsigned seed.
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    words_[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < 31; ++i) {
        const int32_t high = word / 127773;
        const int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        words_[i] = static_cast<uint32_t>(word);
    }
    front_ = 3;
    rear_ = 0;
    // The first 310 numbers are thrown away, as the C library does, so that
    // the words are well stirred.
    for (int i = 0; i < 310; ++i)
        step();
}

int game_random::next() {
    return step();
}

int game_random::step() {
    words_[front_] += words_[rear_];
    const int result = static_cast<int>(words_[front_] >> 1);
    if (++front_ >= 31)
        front_ = 0;
    if (++rear_ >= 31)
        rear_ = 0;
    return result;
}
