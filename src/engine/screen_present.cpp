#include "engine/screen_present.h"

#include <string.h>

#include <vector>

#include "gfx/picture_window.h"

namespace {

// The pixels of the last picture flipped, row by row as the surface holds
// them, and the surface they came from.
std::vector<unsigned char> presented;
const SDL_Surface* presented_from = nullptr;

}  // namespace

int present_screen(SDL_Surface* target, bool force) {
    if (!target)
        return 0;
    const size_t size = static_cast<size_t>(target->pitch) * static_cast<size_t>(target->h);
    bool same = false;
    if (SDL_LockSurface(target) == 0) {
        const unsigned char* pixels = static_cast<const unsigned char*>(target->pixels);
        same = !force && presented_from == target && presented.size() == size && pixels &&
               memcmp(presented.data(), pixels, size) == 0;
        if (!same && pixels) {
            presented.assign(pixels, pixels + size);
            presented_from = target;
        }
        SDL_UnlockSurface(target);
    }
    if (same)
        return 0;
    show_picture(target);
    return 1;
}

void forget_presented_screen() {
    presented.clear();
    presented_from = nullptr;
}
