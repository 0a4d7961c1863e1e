// Fuzzes the high-score file reader: arbitrary bytes as "scores", then the
// table is ranked into and drawn, as the main menu and the end of a game do.
#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>

#include "app/score_table.h"
#include "fuzz_support.h"

namespace {

SDL_Surface* target = nullptr;

bool prepare() {
    // The table draws in the font of the drawing context.
    fuzz_use_context();
    target = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    return target && fuzz_make_scratch("scores");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    fuzz_enter_scratch();
    fuzz_write_file("scores", data, size);

    score_table table(10, "...");
    table.load_scores("scores");
    // The last four bytes, if any, as a new score.
    int32_t score = 0;
    for (size_t i = size >= 4 ? size - 4 : 0; i < size; ++i)
        score = (score << 8) | data[i];
    table.insert_score(score);
    table.draw_scores(target, 250, 100);
    fuzz_leave_scratch();
    return 0;
}
