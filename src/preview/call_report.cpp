#include "preview/call_report.h"

#include <string.h>

#include "gui/gui_context.h"
#include "gui/gui_manager.h"

namespace {

FILE* report_stream = nullptr;

// Bound to every name: the calling object says which name was called, and
// its kind what the arguments mean.
int report_bound_call(int32_t a, int32_t b, int32_t c, intptr_t d) {
    const gui_object* caller = bound_caller();
    if (!caller)
        return 0;
    bound_arguments arguments;
    arguments.a = a;
    arguments.b = b;
    arguments.c = c;
    arguments.d = d;
    report_call(caller->function_name, caller->kind, arguments);
    return 0;
}

// Whether an object in a slot before `slot` carries the same function name.
bool named_before(int slot) {
    for (int i = 0; i < slot; ++i) {
        const gui_object* earlier = gui_ctx().gui.objects[i];
        if (earlier &&
            strcmp(earlier->function_name, gui_ctx().gui.objects[slot]->function_name) == 0)
            return true;
    }
    return false;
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
    int names = 0;
    for (int slot = 0; slot < gui_slot_count; ++slot) {
        const gui_object* object = gui_ctx().gui.objects[slot];
        if (!object || object->function_name[0] == '\0' || named_before(slot))
            continue;
        ++names;
        gui_ctx().gui.bind_function(object->function_name, report_bound_call);
    }
    return names;
}

void set_report_stream(FILE* stream) {
    report_stream = stream;
}

void report_call(const char* name, uint8_t kind, const bound_arguments& arguments) {
    FILE* out = report_stream ? report_stream : stdout;
    const char* text = kind == kind_edit_box ? edit_box_text(arguments.d) : nullptr;
    if (text) {
        fprintf(out, "%s(%d, %d, %d, \"", name, arguments.a, arguments.b, arguments.c);
        write_quoted(out, text);
        fputs("\")\n", out);
    } else {
        fprintf(out, "%s(%d, %d, %d, %lld)\n", name, arguments.a, arguments.b, arguments.c,
                static_cast<long long>(arguments.d));
    }
    fflush(out);
}
