#include "app/startup.h"

#include <SDL.h>
#include <stdlib.h>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/platform.h"

namespace {

// Window and display settings the whole game is drawn for.
enum { screen_width = 640, screen_height = 480, screen_bits = 16 };
const unsigned screen_flags = SDL_HWSURFACE;  // windowed, no double buffer
const unsigned splash_duration = 8000;        // milliseconds per billboard

// Stand-in main loop until the GUI toolkit's event loop is wired in: it only
// waits for the window to be closed, drawing the cursor sprite each pass.
void wait_for_close() {
    for (;;) {
        if (platform().poll_event(&current_event) && current_event.type == SDL_QUIT) return;
        platform().delay(10);
        draw_cursor_sprite();
        SDL_Flip(screen);
    }
}

}  // namespace

int run_program() {
    // 1. Video, audio, key handling, random seed.
    engine_init(screen_width, screen_height, screen_bits, screen_flags);
    // 2. Images, sounds and the font.
    load_catalogue("datalist");
    // 3. The high-score file is read here once the table exists.
    // 4.-6. The GUI manager, its script and the application's bound functions
    //        come here once the toolkit exists.
    // 7. Window caption.
    SDL_WM_SetCaption("Vexalon by Dorvanek", nullptr);
    // 8. Engine splash, then studio splash; a key or mouse press skips each.
    show_billboard("gfx/Tolmen.bmp", splash_duration);
    show_billboard("gfx/kestrune2002.bmp", splash_duration);
    // 9. The software cursor; an empty slot keeps the system cursor.
    set_cursor_sprite(images[img_cursor]);
    // 10.-11. Showing the main menu and the GUI event loop.
    wait_for_close();

    // Shutdown: the game scene is cleared here once it exists, then the
    // catalogue is freed. SDL_Quit runs from the at-exit list.
    free_catalogue();
    exit(0);
}
