// Words drawn over the game field: the pause, the end of a game and the
// controls shown at the first game of a run. All in the game's font, centred
// on the screen, on a dark band so they read on any part of the field.
#pragma once

#include <SDL.h>

// "Paused" and how to go on, in a band from y = 134 (above the middle).
void draw_paused_words(SDL_Surface* screen);

// "Game over" and the final score, in the same band.
void draw_game_over_words(SDL_Surface* screen, int score);

// The controls for keys, mouse and gamepad, in the lower half of the field
// (clear of the health bar, score and bomb icons at the top).
void draw_controls(SDL_Surface* screen);

// Draws `text` centred on x = 320 of `screen` with its top at y; returns
// the text's width.
int draw_centred(SDL_Surface* screen, int y, const char* text);
