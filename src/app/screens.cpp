#include "app/screens.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

#include "app/score_table.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_manager.h"

namespace {

// The stream of "english.txt", opened by the first pass of the authors screen
// and kept open for the rest of the run.
FILE* authors_file = nullptr;

// The authors text is drawn into this rectangle, wrapped at its right edge.
const SDL_Rect authors_area = {100, 100, 440, 350};

void draw_menu_background() {
    // An empty slot leaves the screen as the last pass drew it.
    if (images[img_menu_background] && screen) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(images[img_menu_background], nullptr, screen, &at);
    }
}

int bt_quit(int32_t, int32_t, int32_t, intptr_t) {
    gui.quit = 1;
    return 0;
}

int loop_main(int32_t, int32_t, int32_t, intptr_t) {
    draw_menu_background();
    high_scores.draw_scores(screen, 250, 100);
    return 0;
}

int loop_authors(int32_t, int32_t, int32_t, intptr_t) {
    draw_menu_background();
    if (!authors_file) {
        authors_file = fopen("english.txt", "r");
        // Missing: only the background; the next pass tries again.
        if (!authors_file) return 0;
    }
    rewind(authors_file);
    SDL_Rect clip = authors_area;
    SDL_SetClipRect(screen, &clip);
    set_text_color(rgba_color{1.0f, 1.0f, 1.0f, 1.0f});
    // A line longer than the buffer comes in pieces, each wrapped on its own.
    char line[1024];
    int offset = 0;
    while (fgets(line, sizeof line, authors_file)) {
        offset += draw_text_wrapped(screen, authors_area.x, authors_area.y + offset, line);
    }
    SDL_SetClipRect(screen, nullptr);
    return 0;
}

int a_main(int32_t, int32_t, int32_t, intptr_t) {
    switch_to_menu("[main_menu]");
    return 0;
}

int a_authors(int32_t, int32_t, int32_t, intptr_t) {
    switch_to_menu("[authors_menu]");
    return 0;
}

}  // namespace

void close_authors_file() {
    if (authors_file) fclose(authors_file);
    authors_file = nullptr;
}

int switch_to_menu(const char* name) {
    gui.hide_all_menus();
    gui_object* target = gui.find_menu(name);
    if (!target) return 0;
    show(target);
    return 1;
}

void bind_application_functions() {
    gui.bind_function("bt_quit", bt_quit);
    gui.bind_function("loop_main", loop_main);
    // "loop_game" and "a_game" are bound here once the game exists; until
    // then the game button only clicks.
    gui.bind_function("loop_authors", loop_authors);
    gui.bind_function("a_main", a_main);
    gui.bind_function("a_authors", a_authors);
}
