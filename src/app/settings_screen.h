// The settings screen, "[settings_menu]" of the GUI script, and the settings
// put in force: the volumes, fullscreen, the window size, the walking keys
// and the pause key. Every change takes effect at once and is saved.
#pragma once

#include "app/settings.h"

// The settings screen's key buttons in their order: the four walking slots,
// then the pause.
enum key_choice { choice_up, choice_left, choice_down, choice_right, choice_pause, choice_count };

// Reads the player's settings file (settings_path) into player_settings and
// puts the keys and volumes in force; the window's size and fullscreen are
// asked of the window about to open, unless VEXALON_SCALE or
// VEXALON_FULLSCREEN say otherwise for this run.
void read_player_settings();

// Puts the keys and (when the mixer is open) the volumes of `s` in force.
void apply_settings(const game_settings& s);

// Binds the settings screen's functions to the names the script uses:
// "a_settings" (a button that opens the screen), "loop_settings" (its loop
// function), "on_sound_volume", "on_music_volume" (scroll bars of 0 to 100),
// "on_fullscreen" (a check box), "on_window_size" (a scroll bar of 0, auto,
// to 4) and "key_up", "key_left", "key_down", "key_right", "key_pause"
// (buttons: a click, then the next key pressed is the new one).
void bind_settings_functions();
