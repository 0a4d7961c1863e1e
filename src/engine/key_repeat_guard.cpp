#include "engine/key_repeat_guard.h"

#include "engine/current_context.h"

namespace {

// sdl12-compat numbers its releases from 1.2.50 on, above every classic one.
enum { first_compat_patch = 50 };

}  // namespace

bool is_orphan_repeat(const SDL_Event& event, const uint8_t* key_state, int key_count,
                      const SDL_Event* behind, int behind_count) {
    if (event.type != SDL_KEYDOWN || !key_state)
        return false;
    const int sym = event.key.keysym.sym;
    // Text without a key, as the runtime hands on typed characters that no
    // key press carried: nothing to repeat.
    if (sym <= SDLK_UNKNOWN || sym >= key_count)
        return false;
    if (key_state[sym] != 0)
        return false;
    for (int i = 0; i < behind_count; ++i) {
        const SDL_Event& next = behind[i];
        if ((next.type != SDL_KEYDOWN && next.type != SDL_KEYUP) || next.key.keysym.sym != sym)
            continue;
        // Its release waits behind it: pressed and released between two
        // looks, a real tap. Another press first: this one is stale.
        return next.type != SDL_KEYUP;
    }
    return true;
}

bool runtime_repeats_released_keys() {
    const int assumed = engine_ctx().assumed_repeat_answer;
    if (assumed >= 0)
        return assumed == 1;
    const SDL_version* linked = SDL_Linked_Version();
    return linked && linked->major == 1 && linked->minor == 2 &&
           linked->patch >= first_compat_patch;
}

void assume_runtime_repeats_released_keys(int answer) {
    engine_ctx().assumed_repeat_answer = answer < 0 ? -1 : (answer ? 1 : 0);
}
