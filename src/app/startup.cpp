#include "app/startup.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/screens.h"
#include "app/settings_screen.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "engine/game_window.h"
#include "engine/music_player.h"
#include "engine/platform.h"
#include "engine/web_page.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/log_folder.h"
#include "gui/script_loader.h"
#include "replay/replay_cli.h"
#include "replay/replay_viewer.h"

namespace {

const unsigned splash_duration = 8000;  // milliseconds per billboard
const char* const main_script = "gui/main.gui";

// The folder that holds the load log of `script`.
std::string log_folder_of(const char* script) {
    const std::string log = script_log_path(script);
    return log.substr(0, log.rfind('/'));
}

}  // namespace

void load_scores_and_gui() {
    // 3. The high-score table; without the file the ten "..." rows stay.
    app_ctx().high_scores.load_scores(scores_file_path);
    // 4.-6. The GUI: its table, the menu script, the application's functions.
    gui_ctx().gui.gui_init();
    // The loader makes no folders, and a copy of the data may come without
    // its LOGs: the script's log folder is made here. When it cannot be, the
    // menus load without their log.
    std::string reason;
    if (!make_log_folder(main_script, &reason)) {
        fprintf(stderr, "WARNING: I can't make the folder [%s] for the load log of %s (%s)\n",
                log_folder_of(main_script).c_str(), main_script, reason.c_str());
    }
    gui_ctx().gui.load_script(main_script);
    bind_application_functions();
}

void start_music(music_piece piece) {
    engine_ctx().background_music.load();
    engine_ctx().background_music.request(piece);
    engine_ctx().background_music.update();
}

void show_splash_screens() {
    // A key or mouse press skips each one.
    show_billboard("gfx/Tolmen.bmp", splash_duration);
    // A termination signal ends them all: the request still stands, and the
    // main loop's first pass ends the program.
    if (platform().quit_requested())
        return;
    show_billboard("gfx/kestrune2002.bmp", splash_duration);
}

int show_first_screen() {
    // 9. The software cursor; an empty slot keeps the system cursor.
    set_cursor_sprite(engine_ctx().images[img_cursor]);
    // 10. The main menu. A script without one shows no menu: the loop still
    //     runs, with the cursor over whatever was drawn last, until the
    //     window is closed.
    return switch_to_menu("[main_menu]");
}

void read_pass_rate() {
    gui_ctx().gui.pacer.set_rate(pass_rate_from_setting(getenv("VEXALON_FPS")));
}

int run_program() {
    // The passes a second of the main loop, told before the window opens.
    read_pass_rate();
    // The player's settings file, and the window's size and fullscreen as it
    // or, for this run, the environment asks.
    read_player_settings();
    // 1.-2. Video, audio, key handling, random seed; images, sounds, the font.
    start_engine_and_catalogue();
    // The volumes, now that the mixer is open.
    apply_settings(app_ctx().player_settings);
    // The music, the menus' piece under the splash screens already.
    start_music(music_menu);
    // 3.-6. High scores, GUI script and bound functions.
    load_scores_and_gui();
    // 7. Window caption.
    SDL_WM_SetCaption("Vexalon by Dorvanek", nullptr);
    // 8. Engine splash, then studio splash.
    show_splash_screens();
    // 9.-10. Cursor and main menu.
    show_first_screen();
    // 11. The main loop, until the window is closed or "bt_quit" is clicked.
    gui_ctx().gui.run_event_loop();

    // Shutdown: the game scene's entities go first, then the catalogue whose
    // images they point at. SDL_Quit runs from the at-exit list.
    app_ctx().game.clear();
    engine_ctx().background_music.free_all();
    free_catalogue();
    engine_exit(0);
}

namespace {

// The viewer's passes keep the main loop's pace.
void wait_for_next_pass(void* pacer) {
    static_cast<pass_pacer*>(pacer)->wait_for_next_pass();
}

// `--replay`: the window and the catalogue as the game starts them, then the
// recorded game instead of the splash screens and the menus.
[[noreturn]] void watch_program(const char* path) {
    replay_file file;
    // Refused before a window opens.
    if (!open_checked_replay(path, file))
        exit(2);
    start_engine_and_catalogue();
    SDL_WM_SetCaption("Vexalon by Dorvanek - replay", nullptr);
    set_cursor_sprite(engine_ctx().images[img_cursor]);
    // The game's piece under the game, as when it was played.
    start_music(music_game);
    read_pass_rate();
    gui_ctx().gui.pacer.start();
    const int status = watch_with_viewer(file, path, wait_for_next_pass, &gui_ctx().gui.pacer);
    engine_ctx().background_music.free_all();
    free_catalogue();
    engine_exit(status);
}

}  // namespace

int run_replay_command(int argc, char** argv) {
    if (argc < 2)
        return -1;
    const bool verify = strcmp(argv[1], "--verify") == 0;
    const bool watch = strcmp(argv[1], "--replay") == 0;
    if (!verify && !watch)
        return -1;
    if (argc != 3) {
        fprintf(stderr, "replay: %s takes one replay file\n", argv[1]);
        return 2;
    }
    if (verify)
        return verify_replay_command(argv[2]);
    watch_program(argv[2]);
}
