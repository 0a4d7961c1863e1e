// The preview's way out once its window is closed: SDL is shut down on the
// way, as the game's own exit does, and not left to the process's end.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "fake_platform.h"
#include "preview/preview.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

// Registered before the preview starts, so that it runs after the engine's
// own handler at exit: says whether SDL was still up by then.
void report_sdl_at_exit() {
    fputs(SDL_WasInit(SDL_INIT_EVERYTHING) != 0 ? "SDL left running\n" : "SDL was shut down\n",
          stderr);
}

// The preview on `script`, its window closed in the first pass; ends the
// process with the preview's status.
[[noreturn]] void preview_closed_at_once(const char* script) {
    // Only standard error matters here; the seed line goes nowhere.
    if (!freopen("/dev/null", "w", stdout))
        exit(3);
    fake_platform fake;
    fake.push_quit();
    atexit(report_sdl_at_exit);
    char program[] = "vexalon-gui-preview";
    std::string path = script;
    char* argv[] = {program, &path[0], nullptr};
    exit(run_preview(2, argv));
}

TEST(preview_exit, a_closed_preview_shuts_sdl_down_on_its_way_out) {
    in_scratch_dir scratch;
    write_file("datalist", "#\n#\n#\n");
    save_tiny_font("gfx/font.bmp");
    write_file("gui/one.gui", "#MENU [only]\n");
    EXPECT_EXIT(preview_closed_at_once("gui/one.gui"), ::testing::ExitedWithCode(0),
                "SDL was shut down\n");
}

}  // namespace
