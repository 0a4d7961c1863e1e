// The Internet Shortcut "The Best Players.url" that takes a new best score to
// the score server when the player opens it: name, score, e-mail, a random
// number and an MD5 check value in the address. The game itself never
// connects anywhere.
#pragma once

#include <stddef.h>

#include <string>

// What a shortcut sends the score server besides the e-mail: the name as
// typed, the score, the random number and the check value (32 lower-case
// hex digits). The game's best replay carries the same, never the e-mail.
struct score_submission {
    std::string name;
    int score = 0;
    int rand = 0;
    std::string check;
};

// For row 0 only: asks for the e-mail at (200, 340) under "Write your e-mail:"
// and writes the shortcut for `name` (a field of `name_size` bytes, read no
// further even without a terminator) and `score`. 1 when the file was
// written, with what it sent in `sent` (when not null); 0 for any other
// row, a check secret of the wrong length, or a file that cannot be written
// (each failure with a line on standard error), and 0 without a word when a
// termination signal came before or during the e-mail entry: the program is
// ending, and a half-typed address is not sent.
int write_score_shortcut(int row, const char* name, size_t name_size, int score,
                         score_submission* sent = nullptr);

// The check value of a submission: the MD5, in hex, of the game's
// identifier, the name, the score, `secret` and `r`, as the server checks it.
std::string score_check(const std::string& name, int score, int r, const char* secret);

// `text` with every byte except A-Z a-z 0-9 - . _ ~ written as %XX (upper-case
// hex), so it stays one value inside a URL query.
std::string percent_encode(const std::string& text);
