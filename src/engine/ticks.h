// Comparing tick counts. The platform's millisecond count is 32 bits wide and
// wraps to 0 after 49.7 days; a plain `now > when` then stops every timer set
// just before the wrap (the deadline lies far above the new counts) and lets
// every timer set just after it fire at once. These compare by the signed
// difference instead, which is right across the wrap for times less than
// 24.8 days apart.
#pragma once

#include <stdint.h>

// Milliseconds from `then` to `now`, negative when `now` comes first.
int32_t tick_diff(uint32_t now, uint32_t then);

// 1 once `now` is past `when` (strictly later), else 0. A `when` of 0 is a
// timer that was never set: it is past at every count but 0, as a plain
// `now > 0` would have it, however long the program has run.
int tick_passed(uint32_t now, uint32_t when);

// The deadline `ms` after `now`, for tick_passed: never 0, which stands for a
// timer not yet set (a sum that wraps to exactly 0 becomes 1, 1 ms later).
uint32_t tick_after(uint32_t now, uint32_t ms);
