// The main function of every unit-test binary: runs SDL headless and tells the
// tests where the build keeps the game and its generated data, then runs them,
// each on a fresh engine context.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "fresh_context.h"
#if defined(VEXALON_APP_TESTS)
#include "fresh_app_context.h"
#elif defined(VEXALON_GUI_TESTS)
#include "fresh_gui_context.h"
#endif

int main(int argc, char** argv) {
    // A value already in the environment wins, so a test run can point
    // elsewhere on purpose.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VEXALON_DATA_DIR", VEXALON_DATA_DIR_PATH, 0);
    setenv("VEXALON_SOURCE_DIR", VEXALON_SOURCE_DIR_PATH, 0);
    setenv("VEXALON_BINARY", VEXALON_BINARY_PATH, 0);
    ::testing::InitGoogleTest(&argc, argv);
#if defined(VEXALON_APP_TESTS)
    use_fresh_context_per_test(renew_app_context);
#elif defined(VEXALON_GUI_TESTS)
    use_fresh_context_per_test(renew_gui_context);
#else
    use_fresh_context_per_test();
#endif
    return RUN_ALL_TESTS();
}
