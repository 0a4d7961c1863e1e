#include "fresh_context.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_context.h"

namespace {

// Holds the context of the running case. The case's fixture tears down before
// OnTestEnd, so the context lives until the next case starts (or the program
// ends) and a fixture's TearDown can still reach it.
class fresh_context_listener : public ::testing::EmptyTestEventListener {
public:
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
        context_ = std::move(next);
    }

    std::unique_ptr<engine_context> context_;
};

}  // namespace

void use_fresh_context_per_test() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new fresh_context_listener);
}
