// Reading the GUI script: the value-line scanner, and the steps that every
// widget section shares. load_script itself is an operation of gui_manager.
//
// A widget kind adds its section by writing one reader with the signature of
// section_reader (in its own unit, using script_section) and one line in the
// widget keyword table of script_loader.cpp.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "gui/gui_object.h"

class gui_manager;

// Reads values from the script like scanf with a point as the decimal
// separator whatever the locale. Directives:
//   white space  skips any white space, line ends included (also none);
//   %d           an optional sign and digits into an int32_t* (held to its range);
//   %f           a decimal number with optional fraction and exponent into a float*;
//   %s           one whitespace-free token into a char* of the size_t capacity
//                passed after it: a longer token is cut to capacity - 1 bytes
//                and the rest of it is consumed, so it never becomes the next token;
//   other bytes  must match the input exactly.
// Numbers and tokens skip white space before them. Returns the number of values
// stored, or EOF when the end of the file came before the first one.
int scan_script(FILE* script, const char* format, ...);

// The load log of a script: "LOGs/load-<script path>.log", the path inserted
// unchanged, so "gui/main.gui" logs into the directory LOGs/load-gui.
std::string script_log_path(const char* script_path);

// A widget kind's section reader: called after its keyword and name token, with
// the slot of the menu it belongs to (-1 for none). 0 when the widget was
// placed, 1 when it was not.
typedef int (*section_reader)(gui_manager& manager, const char* name, FILE* script, FILE* log,
                              int menu_slot);

// The log and error lines that differ between widget kinds.
struct section_words {
    const char* head;       // "<KIND> %s ... pos [%d]\n"
    const char* no_slot;    // "ERROR: I can't find free postion for new <kind>!\n"
    const char* no_memory;  // "ERROR: Not enought memory for new <kind> [%s]\n"
    const char* warning;    // "WARNING: This <kind> isn't assigned to menu!!!\n"
};

// Loads a picture file named by a script; null when it does not load.
typedef SDL_Surface* (*picture_loader)(const char* path);

// One widget section in progress. A reader runs, in order:
//   start(new widget, kind) - stop (return 1) when it fails;
//   its value lines         - each with value() or one of the shared line readers;
//   finish(widget, complete).
class script_section {
public:
    script_section(gui_manager& manager, const char* name, FILE* script, FILE* log, int menu_slot,
                   const section_words& words);

    // Starts the section with a widget made with new (std::nothrow). When
    // the table is full, writes the no-slot lines, deletes the widget and
    // returns false: the value lines are then left for the main loop, which
    // skips them as ordinary tokens. A null widget writes the no-memory lines
    // and returns false. Otherwise sets exists, kind, menu_index and
    // bound_function, the name, and writes the head line. A menu slot outside
    // 0..127 cannot be held by the signed menu_index: the widget is then not
    // assigned (-1, with the warning line) rather than attached to whatever
    // menu the cut-down number would name.
    bool start(gui_object* widget, uint8_t kind);

    // Whether a scan_script result read a value line; at the end of the file
    // writes "Error : Unexpected end of gui script!\n" and returns false.
    bool value(int scanned);

    // Shared value lines, each read and then logged; false at the end of file.
    bool read_position_size(gui_object* widget);    // "%d,%d,%d,%d\n"
    bool read_position(gui_object* widget);         // "%d,%d\n"
    bool read_caption(char* caption, size_t size);  // "%s\n"
    bool read_font_size(gui_object* widget);        // "%f\n"
    // "%s\n" into function_name, logged with the kind's own line.
    bool read_function_name(gui_object* widget, const char* log_line);
    // "%s\n", a picture's path: logged with the kind's own line (which ends in
    // " ... "), loaded with `load` into *picture, and the line finished with
    // "ERROR" when it did not load, else "Loaded" and, with `log_address`, the
    // picture's address as a decimal number: "Loaded to pos [<address>]".
    bool read_picture(const char* log_line, picture_loader load, SDL_Surface** picture,
                      bool log_address = false);

    // Stores the widget in its slot when its section was complete (0), else
    // deletes it and leaves the slot empty (1). The reader returns the result.
    int finish(gui_object* widget, bool complete);

    FILE* const script;
    FILE* const log;

private:
    bool find_slot();
    bool begin(gui_object* widget, uint8_t kind);

    gui_manager& manager_;
    const char* name_;
    int menu_slot_;
    const section_words& words_;
    int slot_ = -1;
};
