#include "preview/call_report.h"

#include <string.h>

#include <array>
#include <utility>

#include "gui/edit_box.h"
#include "gui/gui_manager.h"

namespace {

// The distinct function names of the table, one entry per reporter. There
// cannot be more names than objects.
char names[gui_slot_count][gui_name_size];
int name_count = 0;

FILE* report_stream = nullptr;

// A bound function gets no context but its four arguments, so every name
// needs a function of its own: reporter<n> speaks for entry n of `names`.
template <int entry>
int reporter(int32_t a, int32_t b, int32_t c, intptr_t d) {
    report_call(names[entry], a, b, c, d);
    return 0;
}

template <size_t... entries>
constexpr std::array<bound_function_type, sizeof...(entries)> make_reporters(
    std::index_sequence<entries...>) {
    return {{&reporter<static_cast<int>(entries)>...}};
}

const std::array<bound_function_type, gui_slot_count> reporters =
    make_reporters(std::make_index_sequence<gui_slot_count>());

int find_name(const char* name) {
    for (int i = 0; i < name_count; ++i) {
        if (strcmp(names[i], name) == 0)
            return i;
    }
    return -1;
}

// The text of the edit box whose text lies at `address`, or null. Only the
// addresses of texts in the table are taken as text: any other value of d is
// a number.
const char* edit_box_text_at(intptr_t address) {
    if (address == 0)
        return nullptr;
    for (gui_object* object : gui.objects) {
        if (!object || object->kind != kind_edit_box)
            continue;
        const char* text = static_cast<edit_box*>(object)->caption;
        if (reinterpret_cast<intptr_t>(text) == address)
            return text;
    }
    return nullptr;
}

// Writes the text of a quoted value. An edit box takes control characters
// too (Ctrl with a letter types one), so they, the quote and the backslash
// are written as escapes: a call stays on one line, and its text can be told
// apart from the quotes around it.
void write_quoted(FILE* out, const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            fprintf(out, "\\%c", *p);
        } else if (*p < 32 || *p == 127) {
            fprintf(out, "\\x%02x", *p);
        } else {
            fputc(*p, out);
        }
    }
}

}  // namespace

int bind_reporters() {
    name_count = 0;
    for (gui_object* object : gui.objects) {
        if (!object || object->function_name[0] == '\0' || find_name(object->function_name) >= 0)
            continue;
        const int entry = name_count++;
        memcpy(names[entry], object->function_name, gui_name_size);
        gui.bind_function(names[entry], reporters[entry]);
    }
    return name_count;
}

void set_report_stream(FILE* stream) {
    report_stream = stream;
}

void report_call(const char* name, int32_t a, int32_t b, int32_t c, intptr_t d) {
    FILE* out = report_stream ? report_stream : stdout;
    if (const char* text = edit_box_text_at(d)) {
        fprintf(out, "%s(%d, %d, %d, \"", name, a, b, c);
        write_quoted(out, text);
        fputs("\")\n", out);
    } else {
        fprintf(out, "%s(%d, %d, %d, %lld)\n", name, a, b, c, static_cast<long long>(d));
    }
    fflush(out);
}
