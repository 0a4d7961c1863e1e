// Tick comparisons across the wrap of the 32-bit millisecond count, and the
// start state of timers that were never set.
#include <gtest/gtest.h>

#include <ostream>

#include "case_name.h"
#include "engine/ticks.h"

namespace {

struct passed_case {
    const char* name;
    uint32_t now, when;
    int passed;
};
void PrintTo(const passed_case& c, std::ostream* os) {
    *os << c.name;
}
class tick_passed_cases : public ::testing::TestWithParam<passed_case> {};

TEST_P(tick_passed_cases, compares_by_the_signed_difference) {
    const passed_case& c = GetParam();
    EXPECT_EQ(tick_passed(c.now, c.when), c.passed);
}

INSTANTIATE_TEST_SUITE_P(
    cases, tick_passed_cases,
    ::testing::Values(passed_case{"equal_is_not_past", 1000, 1000, 0},
                      passed_case{"one_ms_later", 1001, 1000, 1},
                      passed_case{"one_ms_earlier", 999, 1000, 0},
                      // A deadline set just before the wrap that lands after it.
                      passed_case{"deadline_after_the_wrap_not_yet", 0xFFFFFFF8u, 0x00000002u, 0},
                      passed_case{"deadline_after_the_wrap_reached", 0x00000003u, 0x00000002u, 1},
                      // A deadline just before the wrap, the clock already past the wrap.
                      passed_case{"clock_past_the_wrap", 0x00000001u, 0xFFFFFFFAu, 1},
                      passed_case{"clock_at_zero_past_the_wrap", 0x00000000u, 0xFFFFFFFAu, 1},
                      passed_case{"around_the_sign_bit", 0x80000005u, 0x7FFFFFFBu, 1},
                      passed_case{"around_the_sign_bit_not_yet", 0x7FFFFFFBu, 0x80000005u, 0},
                      // 0: a timer never set is past at every count but 0, as `now > 0`.
                      passed_case{"unset_at_zero", 0, 0, 0}, passed_case{"unset_at_one", 1, 0, 1},
                      passed_case{"unset_after_24_8_days", 0x80000001u, 0, 1},
                      passed_case{"unset_just_before_the_wrap", 0xFFFFFF00u, 0, 1}),
    case_name());

TEST(ticks, diff_is_signed_across_the_wrap) {
    EXPECT_EQ(tick_diff(0x00000010u, 0xFFFFFFF0u), 0x20);
    EXPECT_EQ(tick_diff(0xFFFFFFF0u, 0x00000010u), -0x20);
    EXPECT_EQ(tick_diff(5000, 1000), 4000);
    EXPECT_EQ(tick_diff(0x80000000u, 0), INT32_MIN);
    EXPECT_EQ(tick_diff(0x7FFFFFFFu, 0), INT32_MAX);
}

TEST(ticks, after_never_gives_the_unset_zero) {
    EXPECT_EQ(tick_after(1000, 10), 1010u);
    EXPECT_EQ(tick_after(0xFFFFFFF0u, 10), 0xFFFFFFFAu);
    EXPECT_EQ(tick_after(0xFFFFFFFBu, 10), 5u) << "wraps";
    EXPECT_EQ(tick_after(0xFFFFFFF6u, 10), 1u) << "exactly 0 becomes 1 ms later";
    EXPECT_EQ(tick_passed(0, tick_after(0xFFFFFFF6u, 10)), 0);
    EXPECT_EQ(tick_passed(2, tick_after(0xFFFFFFF6u, 10)), 1);
}

}  // namespace
