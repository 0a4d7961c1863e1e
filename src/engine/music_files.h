// The game's two pieces of music and where they live in the data folder.
// The catalogue's sections hold images and sound effects only, so the music
// has fixed names. SDL-free, so the forge that writes them can include it.
#pragma once

enum music_piece {
    music_menu,  // under the main menu and the authors screen
    music_game,  // under a game
    music_piece_count,
    music_silence = -1,  // no piece wanted
};

// Paths relative to the data folder, by piece.
inline const char* const music_files[music_piece_count] = {"music/menu.ogg", "music/game.ogg"};

// The pieces are Ogg Vorbis at the mixer's rate, in stereo.
enum { music_channels = 2 };
