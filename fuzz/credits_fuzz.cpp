// Fuzzes the authors screen's text reader and word wrap: arbitrary bytes as
// "english.txt", drawn by the screen's own loop function ("loop_authors",
// bound by the application as the game binds it) on the game's 640 x 480,
// 16-bit screen with the game's font. The first run's pass opens the file;
// the screen keeps it open, so every later run's pass rewinds it and reads
// the new bytes written over it, as every later pass of the game does.
//
// The font is the generated one from the data folder (VEXALON_DATA_DIR, else
// the build's own); without it a block font stands in, with a message.
// Each run works in a scratch folder and returns to the fuzzer's own working
// folder afterwards, so relative corpus paths keep working.
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/app_context.h"
#include "app/screens.h"
#include "engine/engine.h"
#include "font_builder.h"
#include "fuzz_support.h"
#include "gfx/font.h"
#include "gfx/gfx_context.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"

namespace {

gui_object* authors_menu = nullptr;
SDL_Surface* font_surface = nullptr;

// The game's font as the catalogue loads it (keyed by its first pixel).
SDL_Surface* load_font() {
    const char* dir = getenv("VEXALON_DATA_DIR");
    const std::string path = std::string(dir ? dir : VEXALON_BUILD_DATA_DIR) + "/gfx/font.bmp";
    SDL_Surface* image = SDL_LoadBMP(path.c_str());
    if (image && image->w > 0 && image->h > 0 && image->pixels) {
        SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        static_cast<const Uint8*>(image->pixels)[0]);
        return image;
    }
    fprintf(stderr, "credits_fuzz: no font at %s, using a block font\n", path.c_str());
    if (image)
        SDL_FreeSurface(image);
    return make_block_font_image(110, 6, 16);
}

// The authors menu as the game's script makes it: visible, its loop function
// named "loop_authors" and bound by the application.
bool make_authors_menu() {
    gui_ctx().gui.gui_init();
    menu* m = new menu;
    m->kind = kind_menu;
    m->exists = 1;
    m->visible = 1;
    strcpy(m->name, "[authors_menu]");
    strcpy(m->function_name, "loop_authors");
    gui_ctx().gui.objects[0] = m;
    bind_application_functions();
    authors_menu = m;
    return m->bound_function != nullptr;
}

bool prepare() {
    if (!fuzz_start_sdl(640, 480, false))
        return false;
    // The authors screen keeps its stream in the application's context, open
    // from run to run. Static, as the engine's: SDL's exit handler runs later.
    static app_context app;
    set_current_app_context(&app);
    static gui_context gui;
    set_current_gui_context(&gui);
    font_surface = load_font();
    if (!font_surface || !font_build(gfx_ctx().font, font_surface))
        return false;
    return make_authors_menu() && fuzz_make_scratch("credits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    fuzz_enter_scratch();
    fuzz_write_file("english.txt", data, size);
    // The stream stays open from run to run, as in the game: each pass
    // rewinds it and reads the file that this run wrote in its place.
    call_loop_function(authors_menu);
    fuzz_leave_scratch();
    return 0;
}
