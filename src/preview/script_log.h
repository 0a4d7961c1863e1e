// The preview's side of the script's load log: the folder it needs, and its
// complaints copied to the standard error stream.
#pragma once

#include <stdio.h>

// Makes the folders that the load log of `script_path` needs below LOGs (the
// loader makes none), so that a script in a folder of its own loads too. A
// log path that would lead out of LOGs ("..") gets no folders; the loader
// then says that it cannot create the log. False when a folder could not be
// made or was not made for that reason.
bool make_log_folder(const char* script_path);

// Copies the lines of the log at `log_path` that report a problem to `out`:
// "WARNING: ..." and "ERROR: ..." lines, "Error : Unexpected end of gui
// script!", and the lines of an image that did not load ("... ERROR").
// Returns how many there were, or -1 when the log cannot be read.
int report_log_problems(const char* log_path, FILE* out);
