/*
 * Handlers here serve the settings screen of the GUI script, keeping app_ctx().player_settings,
 * the engine's live state (walking keys, pause key, mixer volumes, window) and the saved file in
 * step, with each change saved as soon as it is made. A key button stores its key_choice in
 * settings_waiting_for. loop_settings then runs each pass and hands the next key-down to take_key,
 * which resets the wait to choice_count, meaning none waiting. a_settings runs as the menu opens
 * and fills the widgets from the current settings. read_player_settings runs at start-up, and
 * apply_settings pushes keys and volumes into the engine.
 */
#include "app/settings_screen.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/app_context.h"
#include "app/screens.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/frame_reader.h"
#include "engine/game_window.h"
#include "engine/held_keys.h"
#include "engine/music_player.h"
#include "engine/platform.h"
#include "engine/web_page.h"
#include "gfx/font.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/scrollbar.h"

namespace {

// The key buttons' names, in the order of key_choice.
const char* const key_buttons[choice_count] = {
    "key_up_button", "key_left_button", "key_down_button", "key_right_button", "key_pause_button"};
// Indexed by key_choice like key_buttons; each caption reads "Up: W" or "Pause: P".
const char* const key_captions[choice_count] = {"Up", "Left", "Down", "Right", "Pause"};
// What a walking key is called before the player has pressed it this run:
// the letter a US keyboard prints at its default place.
const char* const default_letters[walk_slot_count] = {"W", "A", "S", "D"};

const rgba_color label_white = {0.86f, 1.0f, 0.9f, 1.0f};

void save_player_settings() {
    // An empty path means there is nowhere to save, so the change stays for this run only.
    const std::string path = settings_path();
    // In the browser the file lies in the page's stored folder, which must
    // be written back to the browser's storage to outlive the page.
    if (!path.empty() && save_settings(path.c_str(), app_ctx().player_settings))
        keep_saved_files();
}

int mixer_volume(int percent) {
    // Scales the setting to the mixer's range with integer division: for a highest setting of 100
    // and MIX_MAX_VOLUME of 128, 50 gives 50*128/100 = 64.
    return percent * MIX_MAX_VOLUME / volume_highest;
}

// The name of the walking key at `place` for its button.
void place_name(int slot, uint8_t place, char* out, int size) {
    // A place gets a printed name only once a key with a symbol has been seen there. Until then
    // the slot's own bound place shows its default letter, and any other place shows its raw
    // number, such as "key 30".
    const SDLKey symbol = walking_keys().symbol_at(place);
    if (symbol != SDLK_UNKNOWN)
        key_name_of(symbol, out, size);
    else if (place == held_keys().bound(static_cast<walk_slot>(slot)))
        snprintf(out, static_cast<size_t>(size), "%s", default_letters[slot]);
    else
        snprintf(out, static_cast<size_t>(size), "key %d", place);
}

void show_key_captions() {
    for (int c = 0; c < choice_count; ++c) {
        gui_object* found = gui_ctx().gui.find_button(key_buttons[c]);
        // The kind check guards the static_cast; a missing or differently typed widget is skipped.
        if (!found || found->kind != kind_button)
            continue;
        button* b = static_cast<button*>(found);
        char name[32];
        // The button being waited on shows "?" instead of its current key.
        if (c == app_ctx().settings_waiting_for)
            snprintf(name, sizeof name, "?");
        else if (c == choice_pause)
            key_name_of(app_ctx().player_settings.pause_key, name, sizeof name);
        else
            place_name(c, app_ctx().player_settings.walk_places[c], name, sizeof name);
        // snprintf cuts the caption to the button's buffer if it is too long.
        snprintf(b->caption, sizeof b->caption, "%s: %s", key_captions[c], name);
    }
}

void set_bar(const char* name, int value) {
    gui_object* found = gui_ctx().gui.find_scrollbar(name);
    if (!found || found->kind != kind_scrollbar)
        return;
    scrollbar* bar = static_cast<scrollbar*>(found);
    bar->position = value;
    // A stored value outside the bar's range is pinned to its ends; layout_thumb runs after so the
    // thumb is drawn at the clamped position.
    clamp(bar->position, bar->range_min, bar->range_max);
    bar->layout_thumb();
}

void show_settings_widgets() {
    set_bar("sound_bar", app_ctx().player_settings.sound_volume);
    set_bar("music_bar", app_ctx().player_settings.music_volume);
    set_bar("size_bar", app_ctx().player_settings.window_scale);
    gui_object* found = gui_ctx().gui.find_check_box("fullscreen_check");
    if (found && found->kind == kind_check_box)
        static_cast<check_box*>(found)->checked = in_fullscreen() ? 1 : 0;
    show_key_captions();
}

// The new key for the waiting button, from a key press: Escape keeps the
// old one; a walking key needs a place, the pause key anything but Escape.
void take_key(const SDL_keysym& key) {
    const int choice = app_ctx().settings_waiting_for;
    // The wait ends before the key is judged, so a refused key also ends it and the next press is
    // not taken again.
    app_ctx().settings_waiting_for = choice_count;
    app_ctx().settings_status_line = "";
    // Escape can never be bound; it only cancels.
    if (key.sym == SDLK_ESCAPE) {
        app_ctx().settings_status_line = "Kept as it was";
    } else if (choice == choice_pause) {
        app_ctx().player_settings.pause_key = key.sym;
        set_pause_key(key.sym);
        save_player_settings();
    } else if (key.scancode == 0) {
        app_ctx().settings_status_line = "That key cannot walk: it has no place code";
    } else {
        // A key already on another slot swaps with this one's old key.
        uint8_t* places = app_ctx().player_settings.walk_places;
        // Swap example: up on 17 and left on 30; pressing 30 for up gives left 17 and up 30, so no
        // two slots share a place.
        for (int slot = 0; slot < walk_slot_count; ++slot) {
            if (slot != choice && places[slot] == key.scancode)
                places[slot] = places[choice];
        }
        places[choice] = key.scancode;
        // Rebinds all four slots at once and also resets the volumes.
        apply_settings(app_ctx().player_settings);
        save_player_settings();
    }
    show_key_captions();
}

void draw_line(int x, int y, const char* text) {
    if (!engine_ctx().screen)
        return;
    set_text_color(label_white);
    draw_text(engine_ctx().screen, x, y, text);
}

int loop_settings(int32_t, int32_t, int32_t, intptr_t) {
    engine_ctx().background_music.update();
    draw_menu_background();
    // Only a key-down in this pass's event counts, and only while a button is waiting.
    if (app_ctx().settings_waiting_for != choice_count &&
        engine_ctx().current_event.type == SDL_KEYDOWN)
        take_key(engine_ctx().current_event.key.keysym);
    // Alt+Return may switch the window while the screen is up.
    gui_object* found = gui_ctx().gui.find_check_box("fullscreen_check");
    if (found && found->kind == kind_check_box)
        static_cast<check_box*>(found)->checked = in_fullscreen() ? 1 : 0;

    char text[48];
    snprintf(text, sizeof text, "%d", app_ctx().player_settings.sound_volume);
    draw_line(540, 90, text);
    snprintf(text, sizeof text, "%d", app_ctx().player_settings.music_volume);
    draw_line(540, 126, text);
    // window_scale_auto shows "auto"; any other scale shows like "2 x".
    if (app_ctx().player_settings.window_scale == window_scale_auto)
        snprintf(text, sizeof text, "auto");
    else
        snprintf(text, sizeof text, "%d x", app_ctx().player_settings.window_scale);
    draw_line(400, 198, text);
    // The prompt replaces the status line for as long as the wait lasts.
    if (app_ctx().settings_waiting_for != choice_count)
        draw_line(120, 372, "Press the new key (Escape keeps the old one)");
    else
        draw_line(120, 372, app_ctx().settings_status_line);
    return 0;
}

int a_settings(int32_t, int32_t, int32_t, intptr_t) {
    // When the script has no "[settings_menu]", nothing is reset and no widgets are filled.
    if (!switch_to_menu("[settings_menu]"))
        return 0;
    app_ctx().settings_waiting_for = choice_count;
    app_ctx().settings_status_line = "";
    show_settings_widgets();
    return 0;
}

int on_sound_volume(int32_t, int32_t, int32_t value, intptr_t) {
    // An unchanged value returns early, so nothing is written to the mixer or the file.
    if (value == app_ctx().player_settings.sound_volume)
        return 0;
    app_ctx().player_settings.sound_volume = value;
    if (engine_ctx().audio_ok)
        platform().volume_channels(mixer_volume(value));
    save_player_settings();
    return 0;
}

int on_music_volume(int32_t, int32_t, int32_t value, intptr_t) {
    if (value == app_ctx().player_settings.music_volume)
        return 0;
    app_ctx().player_settings.music_volume = value;
    if (engine_ctx().audio_ok)
        platform().volume_music(mixer_volume(value));
    save_player_settings();
    return 0;
}

int on_fullscreen(int32_t checked, int32_t, int32_t, intptr_t) {
    // Toggles only when the box and the window differ, then stores what the window really is, so a
    // toggle that did not take is not saved as done.
    if ((checked != 0) != (in_fullscreen() != 0))
        toggle_fullscreen();
    app_ctx().player_settings.fullscreen = in_fullscreen() ? 1 : 0;
    save_player_settings();
    return 0;
}

int on_window_size(int32_t, int32_t, int32_t value, intptr_t) {
    if (value == app_ctx().player_settings.window_scale)
        return 0;
    app_ctx().player_settings.window_scale = value;
    // Unlike the volumes, the scale is resized without a check on audio and saved even if the
    // window ignores it.
    set_window_scale(value);
    save_player_settings();
    return 0;
}

int wait_for_key(int choice) {
    app_ctx().settings_waiting_for = choice;
    app_ctx().settings_status_line = "";
    show_key_captions();
    return 0;
}

int key_up(int32_t, int32_t, int32_t, intptr_t) {
    return wait_for_key(choice_up);
}
int key_left(int32_t, int32_t, int32_t, intptr_t) {
    return wait_for_key(choice_left);
}
int key_down(int32_t, int32_t, int32_t, intptr_t) {
    return wait_for_key(choice_down);
}
int key_right(int32_t, int32_t, int32_t, intptr_t) {
    return wait_for_key(choice_right);
}
int key_pause(int32_t, int32_t, int32_t, intptr_t) {
    return wait_for_key(choice_pause);
}

}  // namespace

// Volumes are skipped while the mixer is closed; that is why run_program calls this again once the
// engine has started.
void apply_settings(const game_settings& s) {
    held_keys& keys = walking_keys();
    for (int slot = 0; slot < walk_slot_count; ++slot)
        keys.bind(static_cast<walk_slot>(slot), s.walk_places[slot]);
    set_pause_key(s.pause_key);
    if (engine_ctx().audio_ok) {
        platform().volume_channels(mixer_volume(s.sound_volume));
        platform().volume_music(mixer_volume(s.music_volume));
    }
}

void read_player_settings() {
    const std::string path = settings_path();
    if (!path.empty())
        load_settings(path.c_str(), app_ctx().player_settings, stderr);
    // Runs even without a file, putting whatever player_settings already holds in force.
    apply_settings(app_ctx().player_settings);
    // The environment, when set, rules this run; the file keeps its values.
    const char* scale = getenv("VEXALON_SCALE");
    const char* full = getenv("VEXALON_FULLSCREEN");
    request_game_window(
        scale ? window_scale_from_setting(scale) : app_ctx().player_settings.window_scale,
        full ? fullscreen_from_setting(full) : app_ctx().player_settings.fullscreen);
}

// Each name must match the one the GUI script uses, or the widget does nothing.
void bind_settings_functions() {
    gui_ctx().gui.bind_function("a_settings", a_settings);
    gui_ctx().gui.bind_function("loop_settings", loop_settings);
    gui_ctx().gui.bind_function("on_sound_volume", on_sound_volume);
    gui_ctx().gui.bind_function("on_music_volume", on_music_volume);
    gui_ctx().gui.bind_function("on_fullscreen", on_fullscreen);
    gui_ctx().gui.bind_function("on_window_size", on_window_size);
    gui_ctx().gui.bind_function("key_up", key_up);
    gui_ctx().gui.bind_function("key_left", key_left);
    gui_ctx().gui.bind_function("key_down", key_down);
    gui_ctx().gui.bind_function("key_right", key_right);
    gui_ctx().gui.bind_function("key_pause", key_pause);
}
