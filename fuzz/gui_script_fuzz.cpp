// Fuzzes the GUI script loader: arbitrary bytes as a script, loaded into a
// fresh table in a folder that holds the log directory, one texture, the
// arrow glyphs and the check mark and picture of the game's own scripts, so
// that "#back_img", check bitmap, image and arrow lines naming them load
// for real. Every loaded menu is then shown and the widgets get a few passes
// of events (a click held down for a while on a clock of the harness's own),
// so that whatever values the script gave are drawn (with a small font) and
// hit-tested too, and a few keys are typed for an edit box that a click
// focused. Every run
// deletes what it created (gui_clear), so nothing carries over or leaks
// between runs.
// Each run works in that folder and returns to the fuzzer's own working
// folder afterwards, so relative corpus paths keep working; a crash inside a
// run writes its artifact into the scratch folder unless -artifact_prefix
// names an absolute path.
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "font_builder.h"
#include "fuzz_support.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"

namespace {

// The clock and the mouse buttons as the widgets ask the seam for them: the
// clock moves only when a run moves it, and the left button is down while a
// run holds it.
class fuzz_seam : public platform_seam {
public:
    uint32_t ticks() override { return clock; }
    uint8_t mouse_state(int* x, int* y) override {
        if (x)
            *x = 20;
        if (y)
            *y = 20;
        return left_held ? SDL_BUTTON_LMASK : 0;
    }
    uint32_t clock = 0;
    bool left_held = false;
};

fuzz_seam seam;

// A font of 19 glyphs, each a 2-pixel block 4 rows tall, so captions draw.
SDL_Surface* font_image = nullptr;

void make_font() {
    font_image = make_block_font_image(19, 2, 5);
    if (font_image)
        font_build(gfx_ctx().font, font_image);
}

// One pass of the widget part with a mouse event of `type` at (x, y).
void pass(uint8_t type, int x, int y, uint8_t button, uint8_t state) {
    memset(&engine_ctx().current_event, 0, sizeof engine_ctx().current_event);
    engine_ctx().current_event.type = type;
    engine_ctx().current_event.button.button = button;
    engine_ctx().current_event.button.state = state;
    engine_ctx().current_event.button.x = static_cast<Uint16>(x);
    engine_ctx().current_event.button.y = static_cast<Uint16>(y);
    gui_ctx().gui.process_frame();
}

// One pass with a key press (sym and Unicode value), for a focused edit box.
void key_pass(SDLKey sym, Uint16 unicode) {
    memset(&engine_ctx().current_event, 0, sizeof engine_ctx().current_event);
    engine_ctx().current_event.type = SDL_KEYDOWN;
    engine_ctx().current_event.key.state = SDL_PRESSED;
    engine_ctx().current_event.key.keysym.sym = sym;
    engine_ctx().current_event.key.keysym.unicode = unicode;
    gui_ctx().gui.process_frame();
}

bool prepare() {
    if (!fuzz_start_sdl(64, 48, false) || !fuzz_make_scratch("gui-script"))
        return false;
    // One GUI context for the run; each input empties it again (gui_clear).
    // Static, as the engine's: SDL's exit handler runs later.
    static gui_context gui;
    set_current_gui_context(&gui);
    fuzz_enter_scratch();
    mkdir("LOGs", 0755);
    SDL_Surface* texture = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0xF800, 0x07E0, 0x1F, 0);
    SDL_FillRect(texture, nullptr, 0x1234);
    SDL_SaveBMP(texture, "t.bmp");
    SDL_FreeSurface(texture);
    // Arrow glyphs, 8-bit as the game ships them: named by scroll bars, and
    // loaded by every list box that makes a bar of its own.
    SDL_Surface* arrows = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
    SDL_Rect ink = {2, 2, 4, 4};
    SDL_FillRect(arrows, &ink, 1);
    SDL_SaveBMP(arrows, "arrow.bmp");
    SDL_FreeSurface(arrows);
    // The files that the game's own scripts name besides the arrows (the
    // build's seeds are those scripts): the check mark and the picture.
    mkdir("gui", 0755);
    SDL_Surface* mark = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 8, 0, 0, 0, 0);
    SDL_FillRect(mark, &ink, 1);
    SDL_SaveBMP(mark, "gui/check.bmp");
    SDL_FreeSurface(mark);
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 20, 15, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(picture, nullptr, 0x336699);
    SDL_SaveBMP(picture, "gui/dish.bmp");
    SDL_FreeSurface(picture);
    make_font();
    set_platform(&seam);
    fuzz_leave_scratch();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    fuzz_enter_scratch();
    fuzz_write_file("fuzz.gui", data, size);
    // The loader's messages are expected; run the fuzzer with
    // -close_fd_mask=2 to keep its own output readable.
    gui_ctx().gui.gui_init();
    gui_ctx().gui.load_script("fuzz.gui");
    for (gui_object* object : gui_ctx().gui.objects) {
        if (object && object->kind == kind_menu)
            show(object);
    }
    // The left button held down for 480 ms: a scroll-bar arrow under the
    // pointer steps at the press and repeats on the passes after it.
    seam.left_held = true;
    pass(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_LEFT, SDL_PRESSED);
    for (int k = 0; k < 6; ++k) {
        seam.clock += 80;
        pass(SDL_NOEVENT, 20, 20, SDL_BUTTON_LEFT, SDL_PRESSED);
    }
    seam.left_held = false;
    pass(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_LEFT, SDL_RELEASED);
    pass(SDL_NOEVENT, 20, 20, SDL_BUTTON_LEFT, SDL_RELEASED);
    // A click may have focused an edit box: type into it, erase, confirm.
    key_pass(SDLK_a, 'a');
    key_pass(SDLK_BACKSPACE, 8);
    key_pass(SDLK_RETURN, 13);
    pass(SDL_MOUSEMOTION, 0, 0, 0, 0);
    gui_ctx().gui.gui_clear();
    fuzz_leave_scratch();
    return 0;
}
