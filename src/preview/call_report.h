// The functions the preview binds to a script's function names: each writes
// the call, the name and its four arguments, as one line to standard output.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Binds every function name that an object in the table carries (menus' loop
// functions included) to a reporter of its own. Returns the number of names.
int bind_reporters();

// Where the reporters write: standard output unless a test sets another
// stream. Null puts standard output back.
void set_report_stream(FILE* stream);

// Writes "name(a, b, c, d)" and flushes it at once. When d is the address of
// the text of an edit box in the table (the call of its Return key), the text
// stands in quotes in place of d, with \" for a quote, \\ for a backslash and
// \xNN for a control character.
void report_call(const char* name, int32_t a, int32_t b, int32_t c, intptr_t d);
