// The function the preview binds to a script's function names: it writes
// each call, the caller's function name and the four arguments, as one line
// to standard output.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "gui/gui_object.h"

// Binds every function name that an object in the table carries (menus' loop
// functions included) to the reporter, which reports each call under the
// calling object's function name. Returns the number of distinct names.
int bind_reporters();

// Where the reporters write: standard output unless a test sets another
// stream. Null puts standard output back.
void set_report_stream(FILE* stream);

// Writes "name(a, b, c, d)" and flushes it at once. What the arguments mean
// depends on the caller's `kind` (see bound_function_type): for an edit box d
// is the address of its text, which stands in quotes in place of d, with \"
// for a quote, \\ for a backslash and \xNN for a control character.
void report_call(const char* name, uint8_t kind, const bound_arguments& arguments);
