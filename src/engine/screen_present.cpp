/*
 * Flips the display surface only when its pixels differ from the last flip made here, keeping a
 * copy of those pixels and their surface in the engine context; forget_presented_screen drops the
 * copy.
 */
#include "engine/screen_present.h"

#include <string.h>

#include <vector>

#include "engine/current_context.h"
#include "gfx/picture_window.h"

int present_screen(SDL_Surface* target, bool force) {
    if (!target)
        return 0;
    const size_t size = static_cast<size_t>(target->pitch) * static_cast<size_t>(target->h);
    bool same = false;
    // When the lock fails, `same` stays false, so it flips without updating the stored copy.
    if (SDL_LockSurface(target) == 0) {
        const unsigned char* pixels = static_cast<const unsigned char*>(target->pixels);
        same = !force && engine_ctx().presented_from == target &&
               engine_ctx().presented.size() == size && pixels &&
               memcmp(engine_ctx().presented.data(), pixels, size) == 0;
        if (!same && pixels) {
            engine_ctx().presented.assign(pixels, pixels + size);
            engine_ctx().presented_from = target;
        }
        SDL_UnlockSurface(target);
    }
    if (same)
        return 0;
    show_picture(target);
    return 1;
}

void forget_presented_screen() {
    engine_ctx().presented.clear();
    engine_ctx().presented_from = nullptr;
}
