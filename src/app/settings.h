// The player's settings: the sound and music volumes, fullscreen, the window
// size, the walking keys (by their places on the keyboard) and the pause key.
// They live in a small text file of "key = value" lines,
// $XDG_CONFIG_HOME/vexalon/settings (~/.config/vexalon/settings when that is
// unset), read at start and written whole, atomically, after every change.
// A bad or unknown line costs one line on standard error and is skipped.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "engine/held_keys.h"

// The file is small; anything larger is refused whole, and longer lines are
// skipped, so a damaged file never costs more than this much reading.
enum { settings_file_limit = 64 * 1024, settings_line_limit = 200 };

// 0 to 100, the share of the mixer's full volume.
enum { volume_highest = 100 };

struct game_settings {
    int sound_volume = volume_highest;
    int music_volume = volume_highest;
    int fullscreen = 0;
    int window_scale = 1;  // window_scale_auto (0) or 1 to window_scale_highest
    uint8_t walk_places[walk_slot_count] = {place_of_w, place_of_a, place_of_s, place_of_d};
    SDLKey pause_key = SDLK_p;
};

// Reads `size` bytes of settings text into `settings`, line by line; every
// line it cannot take (unknown key, bad value, no "=", too long) is reported
// on `errors` as one line naming `source` and the line number, and skipped.
// Returns how many lines were refused.
int parse_settings(const char* text, size_t size, const char* source, game_settings& settings,
                   FILE* errors);

// Reads the file at `path` into `settings`. A missing file leaves the
// defaults without a word; an unreadable or too large one is reported in one
// line and ignored. 1 when a file was read.
int load_settings(const char* path, game_settings& settings, FILE* errors);

// The text that parse_settings reads back as `settings`.
std::string settings_text(const game_settings& settings);

// Writes `settings` to `path` atomically (engine: replace_file), making its
// folder first when missing. 1 on success; 0 with one line on standard error.
int save_settings(const char* path, const game_settings& settings);

// Where the settings live for this user: from XDG_CONFIG_HOME (an absolute
// path) or HOME; empty when neither is set, and then nothing is saved.
std::string settings_path();

// The program's settings, as read at start and changed on the settings screen,
// are the application context's player_settings (app/app_context.h).
