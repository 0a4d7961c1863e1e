// Watching a recorded game in the browser's page (the browser build's
// `--watch FILE` and `--watch-fast FILE`, which the watch page passes): the
// game plays with the viewer's keys at the recorded pace, or as fast as it
// goes with a picture every few frames, and the page then shows what
// `vexalon --verify FILE` prints for the game as it came out.
#pragma once

// Plays the replay at `path` as the watch page asks (`fast`: as fast as it
// goes) and prints the --verify lines for it on standard output and in the
// page. Returns 0 when the game came out as recorded, 1 when not, 2 when the
// file cannot be used (with one line on standard error).
int run_page_watch(const char* path, bool fast);
