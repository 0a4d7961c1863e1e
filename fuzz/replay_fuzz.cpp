// Fuzzes the replay reader: arbitrary bytes as a replay file. Whatever it
// accepts is then answered call for call by the replaying seam, with the
// calls made in the order its records hold (as a game in step with it
// would) and, from a byte of the input on, one call astray, so that the
// seam's checks for a game out of step run too.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "engine/platform.h"
#include "replay/replay_reader.h"
#include "replay/replay_seams.h"

namespace {

// Enough to walk every record of a real game; a hostile file's huge runs
// stop here instead of keeping the fuzzer busy.
const long most_calls = 200000;

void make_call(int kind) {
    platform_seam& p = platform();
    SDL_Event events[128];
    int x = 0;
    int y = 0;
    switch (kind) {
        case call_ticks:
            p.ticks();
            break;
        case call_keys: {
            const uint8_t* keys = p.key_state();
            // Every key must be readable, as the player's update reads them.
            volatile uint8_t sum = 0;
            for (int k = 0; k < SDLK_LAST; ++k)
                sum = static_cast<uint8_t>(sum + keys[k]);
            break;
        }
        case call_mouse:
            p.mouse_state(&x, &y);
            break;
        case call_quit:
            p.quit_requested();
            break;
        case call_poll:
            p.poll_event(&events[0]);
            break;
        case call_wait:
            p.wait_event(&events[0]);
            break;
        case call_peek:
            p.peek_events(events, 128);
            break;
        default:
            p.now();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replay_file file;
    std::string why;
    if (!parse_replay(data, size, file, why)) {
        if (why.empty())
            abort();  // a refusal always says why
        return 0;
    }
    const int astray_kind = size > 0 ? data[size - 1] & 7 : 0;
    const uint32_t astray_pass = size > 1 ? data[size - 2] : 0;
    platform_seam real;
    replaying_seam seam(file, real, false);
    long calls = 0;
    uint32_t records = 0;
    while (calls < most_calls && seam.begin_pass()) {
        const replay_pass& pass = seam.pass();
        for (uint32_t t = 0; t < pass.tick_count && calls < most_calls; ++t, ++calls)
            make_call(call_ticks);
        for (const replay_run& run : pass.runs) {
            for (uint32_t i = 0; i < run.length && calls < most_calls; ++i, ++calls)
                make_call(run.kind);
        }
        if (records == astray_pass)
            make_call(astray_kind);
        const int in_step = seam.end_pass();
        if (!in_step && seam.reason().empty())
            abort();  // a desync always says where
        if (!in_step)
            break;
        ++records;
    }
    if (&platform() != &real)
        abort();  // the seam must hand the platform back after every pass
    return 0;
}
