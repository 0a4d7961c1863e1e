// The game's generator against the C library's rand(): a recorded game's
// random numbers must not depend on which one the build links.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/game_random.h"
#include "engine/platform.h"

namespace {

// Seeds at the edges of the seeding arithmetic: 0 (taken as 1), the largest
// signed value, values that read as negative, and ordinary ones.
const uint32_t seeds[] = {0u,         1u,          2u,          42u,         16807u,
                          127773u,    123456789u,  2147483646u, 2147483647u, 2147483648u,
                          2836u * 7u, 4000000000u, 4294967295u};

TEST(game_random_test, gives_the_c_library_sequence_for_every_seed) {
#ifdef __GLIBC__
    for (const uint32_t s : seeds) {
        srand(s);
        game_random ours;
        ours.seed(s);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(ours.next(), rand()) << "seed " << s << ", number " << i;
    }
#else
    GTEST_SKIP() << "the reference sequence is glibc's";
#endif
}

// Known values of glibc's sequence, so that a build on another C library
// still checks the generator.
TEST(game_random_test, unseeded_starts_as_seed_one) {
    game_random fresh;
    game_random one;
    one.seed(1);
    const int expected[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    for (const int e : expected) {
        EXPECT_EQ(fresh.next(), e);
        EXPECT_EQ(one.next(), e);
    }
}

TEST(game_random_test, the_default_seam_draws_from_it) {
    platform().seed(42);
    game_random ours;
    ours.seed(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(platform().random(), ours.next());
}

}  // namespace
