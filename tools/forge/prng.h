// A small seeded random stream. The forge must write the same bytes on every
// run and every machine, so it never uses rand() or the standard library's
// distributions (their sequences are not fixed by the language).
#pragma once

#include <stdint.h>

class random_stream {
public:
    explicit random_stream(uint64_t seed) : state_(seed) {}

    // Next 64 random bits (splitmix64).
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) / 16777216.0f; }

    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * uniform(); }

    // Uniform in [-1, 1): white noise for the sound synthesis.
    float signed_unit() { return uniform() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

// A fixed hash of a lattice point, for noise that depends on position only.
inline uint32_t hash_point(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
