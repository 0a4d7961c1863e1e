#include "fresh_context.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/current_context.h"

namespace {

// Holds the context of the running case. The case's fixture tears down before
// OnTestEnd, so the context lives until the next case starts (or the program
// ends) and a fixture's TearDown can still reach it.
class fresh_context_listener : public ::testing::EmptyTestEventListener {
public:
    explicit fresh_context_listener(void (*renew_higher)()) : renew_higher_(renew_higher) {}

    void OnTestProgramStart(const ::testing::UnitTest&) override { renew(); }
    void OnTestStart(const ::testing::TestInfo&) override { renew(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        set_current_context(nullptr);
        context_.reset();
    }

private:
    void renew() {
        // The new one first, so that a context is current at every moment.
        std::unique_ptr<engine_context> next(new engine_context);
        set_current_context(next.get());
        if (renew_higher_)
            renew_higher_();
        context_ = std::move(next);
    }

    void (*renew_higher_)();
    std::unique_ptr<engine_context> context_;
};

}  // namespace

void use_fresh_context_per_test(void (*renew_higher)()) {
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new fresh_context_listener(renew_higher));
}
