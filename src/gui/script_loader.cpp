#include "gui/script_loader.h"

#include <inttypes.h>
#include <locale.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "engine/catalogue.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/edit_box.h"
#include "gui/gui_manager.h"
#include "gui/image.h"
#include "gui/label.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"

namespace {

// Tokens of the script (names, paths, keywords) are at most 199 characters.
enum { token_size = 200 };

// The "C" locale, for numbers with a point whatever the user's locale says.
// Null if it cannot be made; the process locale is then used as it is (a
// program that never calls setlocale runs in "C" anyway).
locale_t point_locale() {
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale;
}

// Switches this thread to the "C" locale while a script loads, so that the
// "%f" lines of the load log use a point too.
class point_decimals {
public:
    point_decimals() {
        if (point_locale())
            previous_ = uselocale(point_locale());
    }
    ~point_decimals() {
        if (previous_)
            uselocale(previous_);
    }

private:
    locale_t previous_ = static_cast<locale_t>(0);
};

// The white space of the "C" locale, whatever the process locale is.
bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Skips white space and returns the next character, left unread (EOF at the end).
int skip_blanks(FILE* script) {
    int c;
    while ((c = getc(script)) != EOF && is_blank(c)) {
    }
    if (c != EOF)
        ungetc(c, script);
    return c;
}

void put_back(int c, FILE* script) {
    if (c != EOF)
        ungetc(c, script);
}

// Outcome of one conversion. As with scanf, characters read before a mismatch
// stay consumed (only the one that did not fit is put back).
enum scan_outcome { scan_stored, scan_mismatch, scan_end };

scan_outcome scan_integer(FILE* script, int32_t* out) {
    if (skip_blanks(script) == EOF)
        return scan_end;
    int c = getc(script);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = getc(script);
    }
    if (!is_digit(c)) {
        put_back(c, script);
        return scan_mismatch;
    }
    // Every digit is consumed; the value stops growing once it is out of the
    // int range and is then held to the nearest limit.
    int64_t value = 0;
    for (; is_digit(c); c = getc(script)) {
        if (value <= INT32_MAX)
            value = value * 10 + (c - '0');
    }
    put_back(c, script);
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    *out = static_cast<int32_t>(value);
    return scan_stored;
}

// Appends the digits that follow; false when there were none.
bool take_digits(FILE* script, int& c, std::string& text) {
    bool any = false;
    for (; is_digit(c); c = getc(script)) {
        text += static_cast<char>(c);
        any = true;
    }
    return any;
}

// A decimal number: [sign] digits [. digits] [e [sign] digits], with digits
// before or after the point. Other spellings (inf, nan, hexadecimal) are not
// numbers in a script.
scan_outcome scan_float(FILE* script, float* out) {
    if (skip_blanks(script) == EOF)
        return scan_end;
    std::string text;
    int c = getc(script);
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = getc(script);
    }
    bool digits = take_digits(script, c, text);
    if (c == '.') {
        text += '.';
        c = getc(script);
        digits = take_digits(script, c, text) || digits;
    }
    if (!digits) {
        put_back(c, script);
        return scan_mismatch;
    }
    if (c == 'e' || c == 'E') {
        text += 'e';
        c = getc(script);
        if (c == '+' || c == '-') {
            text += static_cast<char>(c);
            c = getc(script);
        }
        if (!take_digits(script, c, text)) {
            put_back(c, script);
            return scan_mismatch;
        }
    }
    put_back(c, script);
    *out = point_locale() ? strtof_l(text.c_str(), nullptr, point_locale())
                          : strtof(text.c_str(), nullptr);
    return scan_stored;
}

scan_outcome scan_token(FILE* script, char* buffer, size_t size) {
    if (skip_blanks(script) == EOF)
        return scan_end;
    size_t length = 0;
    int c;
    while ((c = getc(script)) != EOF && !is_blank(c)) {
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(c);
    }
    put_back(c, script);
    if (size > 0)
        buffer[length] = '\0';
    return scan_stored;
}

}  // namespace

int scan_script(FILE* script, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int stored = 0;
    int result = 0;
    for (const char* f = format; *f; ++f) {
        const int directive = static_cast<unsigned char>(*f);
        if (is_blank(directive)) {
            skip_blanks(script);
            continue;
        }
        scan_outcome outcome = scan_mismatch;
        if (directive == '%' && f[1]) {
            ++f;
            if (*f == 'd') {
                outcome = scan_integer(script, va_arg(args, int32_t*));
            } else if (*f == 'f') {
                outcome = scan_float(script, va_arg(args, float*));
            } else if (*f == 's') {
                char* buffer = va_arg(args, char*);
                size_t size = va_arg(args, size_t);
                outcome = scan_token(script, buffer, size);
            }
            if (outcome == scan_stored) {
                ++stored;
                continue;
            }
        } else {
            int c = getc(script);
            if (c == directive)
                continue;
            if (c == EOF) {
                outcome = scan_end;
            } else {
                ungetc(c, script);
            }
        }
        if (outcome == scan_end && stored == 0)
            result = EOF;
        break;
    }
    va_end(args);
    return result == EOF ? EOF : stored;
}

// --- The steps every widget section shares ---------------------------------

script_section::script_section(gui_manager& manager, const char* name, FILE* script, FILE* log,
                               int menu_slot, const section_words& words)
    : script(script),
      log(log),
      manager_(manager),
      name_(name ? name : ""),
      menu_slot_(menu_slot),
      words_(words) {}

bool script_section::start(gui_object* widget, uint8_t kind) {
    // The slot first: a full table reports that, whether or not memory ran out.
    if (!find_slot()) {
        delete widget;
        return false;
    }
    return begin(widget, kind);
}

bool script_section::find_slot() {
    slot_ = manager_.find_slot(lowest_empty_slot);
    if (slot_ >= 0)
        return true;
    fputs("ERROR: In gui script, log file saved!\n", stderr);
    fputs(words_.no_slot, log);
    return false;
}

bool script_section::begin(gui_object* widget, uint8_t kind) {
    if (!widget) {
        fputs("ERROR: Error in menu script, log file saved!\n", stderr);
        fprintf(log, words_.no_memory, name_);
        return false;
    }
    widget->exists = 1;
    widget->kind = kind;
    widget->bound_function = nullptr;
    if (menu_slot_ >= 0 && menu_slot_ <= INT8_MAX) {
        widget->menu_index = static_cast<int8_t>(menu_slot_);
    } else {
        widget->menu_index = -1;
        fputs(words_.warning, log);
    }
    copy_text_field(widget->name, sizeof widget->name, name_);
    fprintf(log, words_.head, widget->name, slot_);
    return true;
}

bool script_section::value(int scanned) {
    if (scanned != EOF)
        return true;
    fputs("Error : Unexpected end of gui script!\n", log);
    return false;
}

bool script_section::read_position_size(gui_object* widget) {
    if (!value(scan_script(script, "%d,%d,%d,%d\n", &widget->x, &widget->y, &widget->width,
                           &widget->height))) {
        return false;
    }
    fprintf(log, "  position [%d,%d] size [%d,%d]\n", widget->x, widget->y, widget->width,
            widget->height);
    return true;
}

bool script_section::read_position(gui_object* widget) {
    if (!value(scan_script(script, "%d,%d\n", &widget->x, &widget->y)))
        return false;
    fprintf(log, "  position [%d,%d]\n", widget->x, widget->y);
    return true;
}

bool script_section::read_caption(char* caption, size_t size) {
    if (!value(scan_script(script, "%s\n", caption, size)))
        return false;
    fprintf(log, "  caption [%s]\n", caption);
    return true;
}

bool script_section::read_font_size(gui_object* widget) {
    if (!value(scan_script(script, "%f\n", &widget->font_size)))
        return false;
    fprintf(log, "  font_size [%f]\n", widget->font_size);
    return true;
}

bool script_section::read_function_name(gui_object* widget, const char* log_line) {
    if (!value(scan_script(script, "%s\n", widget->function_name, sizeof widget->function_name))) {
        return false;
    }
    fprintf(log, log_line, widget->function_name);
    return true;
}

bool script_section::read_picture(const char* log_line, picture_loader load, SDL_Surface** picture,
                                  bool log_address) {
    char path[token_size] = {};
    if (!value(scan_script(script, "%s\n", path, sizeof path)))
        return false;
    fprintf(log, log_line, path);
    *picture = load(path);
    if (!*picture) {
        fputs("ERROR\n", log);
    } else if (log_address) {
        fprintf(log, "Loaded to pos [%" PRIuPTR "]\n", reinterpret_cast<uintptr_t>(*picture));
    } else {
        fputs("Loaded\n", log);
    }
    return true;
}

int script_section::finish(gui_object* widget, bool complete) {
    if (!complete) {
        delete widget;
        return 1;
    }
    manager_.objects[slot_] = widget;
    return 0;
}

// --- The script's top level --------------------------------------------------

namespace {

// What load_script keeps while it reads.
struct load_state {
    gui_manager& manager;
    FILE* script;
    FILE* log;
    int current_menu;  // slot of the latest menu, -1 before one or when none fitted
};

struct script_keyword;
// Handles one keyword; 1 stops loading (a menu that cannot be made), else 0.
typedef int (*keyword_handler)(load_state& state, const script_keyword& key);

// One row of the keyword table: the keyword (case-sensitive), its handler and
// what the handler needs of the row.
struct script_keyword {
    const char* word;
    keyword_handler handle;
    int color_entry;        // colour keys: the menu entry they set
    const char* log_line;   // colour keys: their log line
    section_reader reader;  // widget keywords: the kind's section reader
};

menu* current_menu_object(load_state& state) {
    return static_cast<menu*>(state.manager.objects[state.current_menu]);
}

int handle_menu(load_state& state, const script_keyword&) {
    char name[token_size] = {};
    scan_script(state.script, "%s", name, sizeof name);
    state.current_menu = state.manager.find_slot(lowest_empty_slot);
    if (state.current_menu < 0)
        return 0;  // no room: the keys up to the next menu are ignored
    menu* created = new (std::nothrow) menu;
    if (!created) {
        fprintf(stderr, "Not enought memory for new menu [%s]\n", name);
        return 1;
    }
    created->kind = kind_menu;
    created->exists = 1;
    created->visible = 0;
    copy_text_field(created->name, sizeof created->name, name);
    state.manager.objects[state.current_menu] = created;
    fprintf(state.log, "new menu %s ... pos [%d]\n-----------------\n", created->name,
            state.current_menu);
    return 0;
}

// A line that gives fewer than four numbers is still stored and logged: the
// components it did not give keep the entry's previous value (0 at first).
// A key at the very end of the file is logged the same way, with the entry
// as it stands, since nothing was read into it.
int handle_color(load_state& state, const script_keyword& key) {
    menu* target = current_menu_object(state);
    rgba_color color = target->colors[key.color_entry];
    scan_script(state.script, "%f %f %f %f\n", &color.r, &color.g, &color.b, &color.a);
    fprintf(state.log, key.log_line, color.r, color.g, color.b, color.a);
    target->colors[key.color_entry] = color;
    return 0;
}

int handle_function(load_state& state, const script_keyword&) {
    menu* target = current_menu_object(state);
    scan_script(state.script, "%s\n", target->function_name, sizeof target->function_name);
    return 0;
}

int handle_back_img(load_state& state, const script_keyword&) {
    menu* target = current_menu_object(state);
    char path[token_size] = {};
    if (scan_script(state.script, "%s\n", path, sizeof path) == EOF)
        return 0;
    // A second "#back_img" for one menu replaces the texture; the first one
    // is freed rather than lost.
    if (target->back_img)
        SDL_FreeSurface(target->back_img);
    target->back_img = load_image_file(path, 0);
    return 0;
}

int handle_widget(load_state& state, const script_keyword& key) {
    fputs("\n", state.log);
    // A keyword at the very end of the file still goes to its reader, with an
    // empty name; the reader then logs the unexpected end.
    char name[token_size] = {};
    scan_script(state.script, "%s\n", name, sizeof name);
    key.reader(state.manager, name, state.script, state.log, state.current_menu);
    return 0;
}

const script_keyword keywords[] = {
    {"#MENU", handle_menu, 0, nullptr, nullptr},
    {"#line_color", handle_color, menu::line_color, "-line color [%f,%f,%f,%f]\n", nullptr},
    {"#line_high_color", handle_color, menu::line_high_color,
     "-line highlighted color [%f,%f,%f,%f]\n", nullptr},
    {"#bk_color", handle_color, menu::bk_color, "-background color [%f,%f,%f,%f]\n", nullptr},
    {"#bk_high_color", handle_color, menu::bk_high_color,
     "-background highlighted color [%f,%f,%f,%f]\n", nullptr},
    {"#text_color", handle_color, menu::text_color, "-text color [%f,%f,%f,%f]\n", nullptr},
    {"#text_high_color", handle_color, menu::text_high_color,
     "-text highlighted color [%f,%f,%f,%f]\n", nullptr},
    {"#scrbar_bkg_color", handle_color, menu::scrbar_bkg_color,
     "-scrollbar background color [%f,%f,%f,%f]\n", nullptr},
    {"#edit_back_color", handle_color, menu::edit_back_color,
     "-edit area background color [%f,%f,%f,%f]\n", nullptr},
    {"#edit_font_color", handle_color, menu::edit_font_color,
     "-edit area font color [%f,%f,%f,%f]\n", nullptr},
    {"#edit_font_selected_color", handle_color, menu::edit_font_selected_color,
     "-edit area font selected color [%f,%f,%f,%f]\n", nullptr},
    {"#edit_back_selected_color", handle_color, menu::edit_back_selected_color,
     "-edit area background selected color [%f,%f,%f,%f]\n", nullptr},
    {"#function", handle_function, 0, nullptr, nullptr},
    {"#back_img", handle_back_img, 0, nullptr, nullptr},
    // Widget kinds: one line each, the reader lives in the kind's own unit.
    {"#BUTTON", handle_widget, 0, nullptr, read_button},
    {"#LABEL", handle_widget, 0, nullptr, read_label},
    {"#CHECK_BOX", handle_widget, 0, nullptr, read_check_box},
    {"#EDIT_BOX", handle_widget, 0, nullptr, read_edit_box},
    {"#IMAGE", handle_widget, 0, nullptr, read_image},
    {"#SCROLLBAR", handle_widget, 0, nullptr, read_scrollbar},
    {"#LISTBOX", handle_widget, 0, nullptr, read_list_box},
};

const script_keyword* find_keyword(const char* token) {
    for (const script_keyword& key : keywords) {
        if (strcmp(key.word, token) == 0)
            return &key;
    }
    return nullptr;
}

// A stream that takes the log's lines and keeps none of them.
ssize_t discard_log_line(void*, const char*, size_t size) {
    return static_cast<ssize_t>(size);
}

FILE* open_discarding_log() {
    cookie_io_functions_t io;
    memset(&io, 0, sizeof io);
    io.write = discard_log_line;
    return fopencookie(nullptr, "w", io);
}

}  // namespace

std::string script_log_path(const char* script_path) {
    return std::string("LOGs/load-") + (script_path ? script_path : "") + ".log";
}

int gui_manager::load_script(const char* path) {
    if (!path)
        path = "";
    FILE* script = fopen(path, "r");
    if (!script) {
        fprintf(stderr, "ERROR: I can't open file [%s]\n", path);
        return 1;
    }
    // The loader makes no directories: LOGs/load-gui has to exist already.
    // Without the log the script loads all the same, its lines going
    // nowhere: a missing log must not cost the player the menus.
    const std::string log_path = script_log_path(path);
    FILE* log = fopen(log_path.c_str(), "w");
    if (!log) {
        fprintf(stderr, "ERROR: I can't create log-file [%s]\n", log_path.c_str());
        log = open_discarding_log();
    }
    if (!log) {
        fclose(script);
        return 1;
    }

    point_decimals numbers;
    load_state state{*this, script, log, -1};
    char token[token_size];
    int result = 0;
    while (scan_script(script, "%s", token, sizeof token) != EOF) {
        const script_keyword* key = find_keyword(token);
        if (!key)
            continue;  // any other token is a comment
        // Menu keys need a menu; without one their values are read on as
        // ordinary tokens. Widgets are placed with or without one.
        if (!key->reader && key->handle != handle_menu && state.current_menu < 0)
            continue;
        if (key->handle(state, *key) != 0) {
            result = 1;
            break;
        }
    }
    fclose(log);
    fclose(script);
    return result;
}
