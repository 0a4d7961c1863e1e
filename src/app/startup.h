// The program's spine: start-up in its fixed order, the main loop, shutdown.
#pragma once

// Runs the whole program and ends the process with status 0 (or 1 when SDL,
// the video mode or the font cannot be set up). Never returns.
[[noreturn]] int run_program();
