/*
 * Gives each score setting from its environment variable, falling back to the default built in
 * when the variable is absent.
 */
#include "score/score_settings.h"

#include <stdlib.h>

namespace {

const char* setting(const char* name, const char* built_in) {
    const char* value = getenv(name);
    // A variable set to the empty string counts as unset, so the built-in value is used.
    return value && *value ? value : built_in;
}

}  // namespace

const char* score_base_url() {
    return setting("VEXALON_SCORE_URL", VEXALON_SCORE_URL_DEFAULT);
}

const char* score_secret() {
    return setting("VEXALON_SCORE_SECRET", VEXALON_SCORE_SECRET_DEFAULT);
}
