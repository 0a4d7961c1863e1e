#include "fresh_context.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/current_context.h"

namespace {

// The context of the running case. A plain pointer, never freed after the
// last case: like the program's own contexts it stays reachable to the end,
// also in a death test's child, which ends with exit().
engine_context* context = nullptr;

// Makes a new context current, with its drawing state, and ends the previous
// case's. The window's blank cursor is SDL's memory, which no fixture frees:
// it goes with its context (SDL puts its default cursor back if it was shown).
void renew(void (*renew_higher)()) {
    engine_context* previous = context;
    context = new engine_context;
    set_current_context(context);
    if (renew_higher)
        renew_higher();
    if (previous && previous->window.blank_cursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_FreeCursor(previous->window.blank_cursor);
    delete previous;
}

// Renews the contexts as each case starts. The case's fixture tears down
// before OnTestEnd, so its context lives until the next case starts.
class fresh_context_listener : public ::testing::EmptyTestEventListener {
public:
    explicit fresh_context_listener(void (*renew_higher)()) : renew_higher_(renew_higher) {}
    void OnTestProgramStart(const ::testing::UnitTest&) override { renew(renew_higher_); }
    void OnTestStart(const ::testing::TestInfo&) override { renew(renew_higher_); }

private:
    void (*renew_higher_)();
};

}  // namespace

void use_fresh_context_per_test(void (*renew_higher)()) {
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new fresh_context_listener(renew_higher));
}
