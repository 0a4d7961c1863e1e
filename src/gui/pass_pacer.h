// Holds the main loop to a steady number of passes a second: after a pass
// that finished early it sleeps through the engine's seam until the next
// pass is due, so a menu or a game does not keep a processor core busy.
#pragma once

#include <stdint.h>

// The rates the setting VEXALON_FPS may choose, in passes a second. Above 90
// the spray's gate of 11 ms would let fewer shots through than there are
// frames, and the game's balance would change.
enum { default_pass_rate = 60, lowest_pass_rate = 30, highest_pass_rate = 90 };

// The rate that the text of VEXALON_FPS asks for. Null (the variable is not
// set) gives the default; a whole number from 30 to 90 gives itself; anything
// else (empty, junk, trailing characters, out of range) prints one WARNING
// line on standard error and gives the default.
int pass_rate_from_setting(const char* value);

class pass_pacer {
public:
    // Passes a second from the next start on; a rate outside 30 to 90 sets
    // the default. A run in progress keeps the rate it started with.
    void set_rate(int passes_per_second);
    // The rate asked for: the one the next start takes.
    int rate() const { return asked_rate_; }

    // The first pass is due now (the seam's clock), at the rate asked for.
    void start();

    // Called after each pass: sleeps until the next pass is due. Pass n is
    // due n * 1000 / rate ms after the start, so the average rate is exact
    // with whole-millisecond ticks. A pass that ran late is followed by no
    // sleep; one that ran a whole frame or more late (a stalled machine)
    // starts the count afresh instead of making up the lost passes in a burst.
    void wait_for_next_pass();

private:
    int asked_rate_ = default_pass_rate;
    int rate_ = default_pass_rate;  // the rate of the run in progress
    uint32_t origin_ = 0;           // when pass 0 of the current second was due
    int count_ = 0;                 // passes due since origin_, 0 to rate_
};
