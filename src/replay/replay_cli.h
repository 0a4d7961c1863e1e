// The program's two replay commands: `vexalon --verify FILE` and
// `vexalon --replay FILE` (whose viewer is replay/replay_viewer.h). Both run
// in the game's data folder and refuse a file they cannot use with one line
// on standard error and status 2.
#pragma once

#include "replay/replay_run.h"

// Loads `path` and checks that this build can replay it: a sound file of
// this build's format, played under this build's rules version, on the game
// data in the working folder. The build version it names is information
// only. 0 after printing "replay: <path>: <reason>" on standard error.
int open_checked_replay(const char* path, replay_file& file);

// `--verify`: no window and no sound (SDL's dummy drivers, set here), the
// game data loaded as the game loads it, the game replayed as fast as it
// goes without drawing. Prints "score <S>, passes <N>, state hash matches"
// (status 0) or "... differs" (status 1; a record that could not be played
// adds a line on standard error saying where) on standard output, and when
// the replay carries the score shortcut's submission a second line
// "submission player=<name, percent-encoded>&score=<S>&rand=<R>&check=<hex>".
// Returns the status.
int verify_replay_command(const char* path);

// The second line of --verify for a submission (without the newline).
std::string submission_line(const vxr_submission& submission);

// What --verify prints for the game of `file` that came to `outcome`: the
// score line and, for a replay with a submission, the submission line, each
// ending in a newline. A watch in the page ends with the same text.
std::string verify_report(const replay_file& file, const replay_outcome& outcome);
