#include "engine/current_context.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The one pointer the engine keeps program-wide: which context is in force.
// Null until main (or a test) makes a context current.
engine_context* current = nullptr;

}  // namespace

engine_context& engine_ctx() {
    if (!current) {
        fputs("Vexalon: the engine was used before its context was made\n", stderr);
        abort();
    }
    return *current;
}

void set_current_context(engine_context* context) {
    current = context;
    set_current_gfx_context(context ? &context->gfx : nullptr);
}

engine_context* current_context() {
    return current;
}
