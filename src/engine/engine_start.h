// The first two steps of start-up, which the game and the GUI script preview
// share: the game's window and the resource catalogue with the font.
#pragma once

// The window the whole game is drawn for.
enum { game_screen_width = 640, game_screen_height = 480, game_screen_bits = 16 };

// Starts video, audio, key handling and the random seed for the game's window
// (exits with status 1 when SDL or the video mode fails), then reads the
// catalogue "datalist" with its images, sounds and the font (exits with
// status 1 when the font image is missing).
void start_engine_and_catalogue();
