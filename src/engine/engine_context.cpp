#include "engine/engine_context.h"

#include <string.h>

engine_context::engine_context() {
    // SDL_Event is a plain C union: start it as all zero bytes, as a static
    // one would be.
    memset(&current_event, 0, sizeof current_event);
}
