// Fuzzes the GUI script loader: arbitrary bytes as a script, loaded into a
// fresh table in a folder that holds the log directory and one texture, so
// that "#back_img" lines naming it load for real. Every run deletes what it
// created (gui_clear), so nothing carries over or leaks between runs.
// Each run works in that folder and returns to the fuzzer's own working
// folder afterwards, so relative corpus paths keep working; a crash inside a
// run writes its artifact into the scratch folder unless -artifact_prefix
// names an absolute path.
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine.h"
#include "gui/gui_manager.h"

namespace {

char home[4096];
char scratch[] = "/tmp/vexalon-gui-script-fuzz-XXXXXX";

bool prepare() {
    if (!getcwd(home, sizeof home))
        return false;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    screen = SDL_SetVideoMode(64, 48, 16, SDL_SWSURFACE);
    if (!mkdtemp(scratch) || chdir(scratch) != 0)
        return false;
    mkdir("LOGs", 0755);
    SDL_Surface* texture = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0xF800, 0x07E0, 0x1F, 0);
    SDL_FillRect(texture, nullptr, 0x1234);
    SDL_SaveBMP(texture, "t.bmp");
    SDL_FreeSurface(texture);
    return chdir(home) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready || chdir(scratch) != 0)
        abort();
    FILE* script = fopen("fuzz.gui", "wb");
    if (!script)
        abort();
    fwrite(data, 1, size, script);
    fclose(script);
    // The loader's messages are expected; run the fuzzer with
    // -close_fd_mask=2 to keep its own output readable.
    gui.gui_init();
    gui.load_script("fuzz.gui");
    gui.gui_clear();
    if (chdir(home) != 0)
        abort();
    return 0;
}
