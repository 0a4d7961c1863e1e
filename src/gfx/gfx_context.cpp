#include "gfx/gfx_context.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Which drawing state is in force; the engine sets it with its own context.
gfx_context* current = nullptr;

}  // namespace

gfx_context& gfx_ctx() {
    if (!current) {
        fputs("Vexalon: drawing was used before its context was made\n", stderr);
        abort();
    }
    return *current;
}

void set_current_gfx_context(gfx_context* context) {
    current = context;
}
