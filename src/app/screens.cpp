#include "app/screens.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

#include "app/app_context.h"
#include "app/score_table.h"
#include "app/settings_screen.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/music_player.h"
#include "engine/web_page.h"
#include "game/game_scene.h"
#include "gfx/font.h"
#include "gfx/game_words.h"
#include "gfx/picture_window.h"
#include "gfx/text_input.h"
#include "gfx/text_wrap.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "replay/game_recorder.h"
#include "score/score_shortcut.h"

namespace {

// The authors text is drawn into this rectangle, wrapped at its right edge.
const SDL_Rect authors_area = {100, 100, 440, 350};

}  // namespace

void draw_menu_background() {
    // An empty slot leaves the screen as the last pass drew it.
    if (engine_ctx().images[img_menu_background] && engine_ctx().screen) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(engine_ctx().images[img_menu_background], nullptr, engine_ctx().screen,
                        &at);
    }
}

namespace {

// Hides every menu and shows the one named `name`; null (with the lookup's
// message) when the script has no such menu.
gui_object* show_only(const char* name) {
    gui_ctx().gui.hide_all_menus();
    gui_object* target = gui_ctx().gui.find_menu(name);
    if (target)
        show(target);
    return target;
}

void flip_screen() {
    if (engine_ctx().screen)
        show_picture(engine_ctx().screen);
}

// The line under the high-score table while a name is typed there: a new
// best score or another top-ten one. Drawn in the table's red.
void draw_entry_line(int row) {
    if (!engine_ctx().screen)
        return;
    const char* text = row == 0 ? words::new_best : words::top_ten;
    set_text_color(rgba_color{1.0f, 0.0f, 0.0f, 1.0f});
    const int y = 100 + (app_ctx().high_scores.count + 1) * gfx_ctx().font.height;
    draw_text(engine_ctx().screen, (engine_ctx().screen->w - text_width(text)) / 2, y, text);
}

// Back on the main menu the score is ranked; a score that takes a row gets its
// name typed in where the table shows it, the table is saved, and a new best
// score is offered to the score server. Returns the row (-1: none); `sent`
// gets what the shortcut sent, and `shortcut_written` whether it was.
int end_of_game(score_submission& sent, bool& shortcut_written) {
    shortcut_written = false;
    gui_object* main_menu = show_only("[main_menu]");
    const int row = app_ctx().high_scores.insert_score(app_ctx().game_screen_scene->score);
    if (row == -1)
        return row;
    play_sound(engine_ctx().sounds[snd_high_score], 1);
    // The table with the new row in red and an empty name, on both pages of
    // the screen; the menu's widgets wait until the loop runs again.
    // The line under the table goes on each page too, before the modal
    // input, which redraws only its own field: it stays while the name is
    // typed.
    if (main_menu) {
        call_loop_function(main_menu);
        draw_entry_line(row);
        flip_screen();
        call_loop_function(main_menu);
    }
    draw_entry_line(row);
    set_text_color(rgba_color{1.0f, 0.0f, 0.0f, 1.0f});
    score_entry& entry = app_ctx().high_scores.entries[row];
    // Keys pressed while the game was on or during its game-over pause (a
    // player still walking with W A S D) are not the name: they are dropped
    // now that the prompt shows. A termination request among them stands.
    discard_typed_ahead();
    // A termination signal ends the entry as Return would: the name typed so
    // far is saved, and the shortcut writer asks for no e-mail.
    input_text(engine_ctx().screen, 250, 100 + row * gfx_ctx().font.height, 100, entry.name,
               sizeof entry.name);
    // The table again without the line under it, for the e-mail prompt
    // that comes over it.
    if (main_menu)
        call_loop_function(main_menu);
    app_ctx().high_scores.save_scores(scores_file_path);
    keep_saved_files();
    shortcut_written = write_score_shortcut(row, entry.name, sizeof entry.name, entry.score, &sent);
    if (engine_ctx().click_sound)
        play_sound(engine_ctx().click_sound, 0);
    return row;
}

int bt_quit(int32_t, int32_t, int32_t, intptr_t) {
    gui_ctx().gui.quit = 1;
    return 0;
}

int loop_main(int32_t, int32_t, int32_t, intptr_t) {
    engine_ctx().background_music.update();
    draw_menu_background();
    app_ctx().high_scores.draw_scores(engine_ctx().screen, 250, 100);
    return 0;
}

int loop_authors(int32_t, int32_t, int32_t, intptr_t) {
    engine_ctx().background_music.update();
    draw_menu_background();
    if (!app_ctx().authors_file) {
        app_ctx().authors_file = fopen("english.txt", "r");
        // Missing: only the background; the next pass tries again.
        if (!app_ctx().authors_file)
            return 0;
    }
    rewind(app_ctx().authors_file);
    SDL_Rect clip = authors_area;
    SDL_SetClipRect(engine_ctx().screen, &clip);
    set_text_color(rgba_color{1.0f, 1.0f, 1.0f, 1.0f});
    // A line longer than the buffer comes in pieces, each wrapped on its own.
    char line[1024];
    int offset = 0;
    while (fgets(line, sizeof line, app_ctx().authors_file)) {
        offset +=
            draw_text_wrapped(engine_ctx().screen, authors_area.x, authors_area.y + offset, line);
    }
    SDL_SetClipRect(engine_ctx().screen, nullptr);
    return 0;
}

int loop_game(int32_t, int32_t, int32_t, intptr_t) {
    game_scene& played = *app_ctx().game_screen_scene;
    const int ended = app_ctx().recorder.frame(played, engine_ctx().current_event);
    // A close request or a termination signal ends the program after this
    // pass: the game's record ends here too. The replay is written before
    // the name entry, which a lost display could cut short.
    if ((ended || engine_ctx().current_event.type == SDL_QUIT) && app_ctx().recorder.finish(played))
        app_ctx().recorder.write(last_replay_path);
    if (ended) {
        played.clear();
        // The game's piece fades out now, under the name entry; the menus'
        // comes back once the main menu's passes run again.
        engine_ctx().background_music.request(music_menu);
        engine_ctx().background_music.update();
        score_submission sent;
        bool shortcut_written = false;
        if (end_of_game(sent, shortcut_written) == 0) {
            // The best game's replay carries what its shortcut sent, so the
            // score server can check the one against the other.
            if (shortcut_written) {
                vxr_submission submission;
                submission.name = sent.name;
                submission.score = sent.score;
                submission.rand = static_cast<uint32_t>(sent.rand);
                submission.check = sent.check;
                app_ctx().recorder.add_submission(submission);
            }
            app_ctx().recorder.write(best_replay_path);
        }
    } else {
        // After the frame, which the recorder sees alone: no music call goes
        // into a replay.
        engine_ctx().background_music.update();
    }
    return 0;
}

int a_game(int32_t, int32_t, int32_t, intptr_t) {
    // Without a game screen in the script no game could be seen or ended:
    // the main menu comes back instead and no game starts.
    if (!show_only("[game_menu]")) {
        show_only("[main_menu]");
        return 0;
    }
    // Held keys steer the player; repeats would read as fresh presses. Key
    // repeat stays off for the rest of the run.
    SDL_EnableKeyRepeat(0, 0);
    play_sound(engine_ctx().sounds[snd_game_start], 2);
    // The menus' piece fades out, the game's fades in over the first frames.
    engine_ctx().background_music.request(music_game);
    // Resets the game and starts its frame clock afresh (the first frame
    // covers the time from the click on Play, one pass, not from the
    // previous game's last frame), seeding the generator for the record.
    app_ctx().recorder.start(*app_ctx().game_screen_scene, &app_ctx().high_scores.new_row);
    // The program's scene lives for the whole run: its first game is the
    // run's first.
    if (app_ctx().game_screen_scene->games_started++ == 0)
        app_ctx().game_screen_scene->show_controls();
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

int switch_to_menu(const char* name) {
    return show_only(name) ? 1 : 0;
}

void bind_application_functions() {
    gui_ctx().gui.bind_function("bt_quit", bt_quit);
    gui_ctx().gui.bind_function("loop_main", loop_main);
    gui_ctx().gui.bind_function("loop_game", loop_game);
    gui_ctx().gui.bind_function("loop_authors", loop_authors);
    gui_ctx().gui.bind_function("a_main", a_main);
    gui_ctx().gui.bind_function("a_game", a_game);
    gui_ctx().gui.bind_function("a_authors", a_authors);
    bind_settings_functions();
}
