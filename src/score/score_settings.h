// The two settings of a score submission: the score server's base address and
// the check secret shared with it. Each comes from its environment variable
// when that is set and not empty, else from the default built in by CMake
// (the cache variables of the same names).
#pragma once

enum { score_secret_length = 10 };

// VEXALON_SCORE_URL: scheme and host of the score server, no trailing slash.
const char* score_base_url();

// VEXALON_SCORE_SECRET: the check secret; the server expects exactly
// score_secret_length characters.
const char* score_secret();
