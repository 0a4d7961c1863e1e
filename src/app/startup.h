// The program's spine: start-up in its fixed order, the main loop, shutdown.
#pragma once

#include "engine/music_files.h"

// Hands the main loop the passes a second that the environment's
// VEXALON_FPS asks for (30 to 90; unset or refused: 60, see pass_pacer.h).
void read_pass_rate();

// Start-up steps 3 to 6, after the platform and the catalogue are up: the
// high-score file "scores", the GUI table, the script "gui/main.gui" and the
// application's bound functions. The script's log folder LOGs/load-gui is
// made first when it is missing; when it cannot be, one WARNING line says so
// and the menus load without their log.
void load_scores_and_gui();

// The music, after the platform: both pieces loaded (engine/music_player.h)
// and `piece` fading in (the game: the menus' piece, from the splash screens
// on; a replay watched: the game's).
void start_music(music_piece piece);

// Start-up step 8: the engine splash "gfx/Tolmen.bmp", then the studio splash
// "gfx/kestrune2002.bmp", 8 seconds each. A termination signal during the
// first ends both.
void show_splash_screens();

// Start-up steps 9 and 10, after the splash screens: the cursor sprite from
// the catalogue, then "[main_menu]" as the only visible menu. 1 when the
// script has that menu, else 0 (nothing shown).
int show_first_screen();

// Runs the whole program and ends the process with status 0 (or 1 when SDL,
// the video mode or the font cannot be set up). Never returns.
[[noreturn]] int run_program();

// The replay commands of the command line (docs/replays.md): `--verify FILE`
// replays headless and prints one line; `--replay FILE` opens the window and
// plays the game back. The exit status when `argv` asks for one of them
// (2 for a missing or extra argument or a file that cannot be used), -1 when
// it asks for neither and the game should start.
int run_replay_command(int argc, char** argv);
