// The preview's side of the script's load log: its complaints copied to the
// standard error stream. The folder it needs: make_log_folder.
#pragma once

#include <stdio.h>

#include "gui/log_folder.h"

// Copies the lines of the log at `log_path` that report a problem to `out`:
// "WARNING: ..." and "ERROR: ..." lines, "Error : Unexpected end of gui
// script!", and the lines of an image that did not load ("... ERROR").
// Returns how many there were, or -1 when the log cannot be read.
int report_log_problems(const char* log_path, FILE* out);
