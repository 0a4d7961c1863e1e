// Fuzzes the replay as the verifier takes it: arbitrary bytes read as a
// replay file (the whole-file check and the pass limit), and whatever is
// accepted PLAYED, record by record, on a fresh game scene without drawing,
// so that every event, key, pointer, button and pad value a record can hold
// reaches the game's rules (with UBSan stopping at the first report in the
// fuzz build). The records a file holds are bounded by the pass limit.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "replay/replay_run.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A screen for the rules' picture size; no catalogue: every image slot
    // empty, which the game takes in its stride. No sound.
    static const bool started = fuzz_start_sdl(640, 480, false);
    if (!started)
        abort();
    engine_ctx().audio_ok = 0;
    replay_file file;
    std::string why;
    if (!parse_replay(data, size, file, why)) {
        if (why.empty() || why.find('\n') != std::string::npos)
            abort();  // a refusal is one line, never none
        return 0;
    }
    if (file.header.passes > replay_most_passes)
        abort();  // the limit is checked before anything is played
    replay_outcome outcome;
    replay_game(file, false, replay_hooks(), outcome);
    if (outcome.passes > file.header.passes)
        abort();  // never more passes than the file holds
    if (!outcome.desync.empty() && !starts_with(outcome.desync, "pass "))
        abort();  // a checked file's records all read: only a game that ended early stops
    if (outcome.matches && (outcome.score != file.header.score || !outcome.desync.empty()))
        abort();
    if (outcome.score < 0)
        abort();
    return 0;
}
