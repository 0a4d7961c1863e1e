#include "replay/replay_run.h"

#include <memory>

#include "game/game_scene.h"
#include "game/state_hash.h"
#include "replay/record_coding.h"

int parse_replay(const uint8_t* data, size_t size, replay_file& out, std::string& why) {
    out = replay_file();
    if (!open_vxr(data, size, out.header, out.records_offset, why))
        return 0;
    // Refused before its records are read: a pass count over the limit is
    // too long to verify, whatever the records hold.
    if (out.header.passes > replay_most_passes) {
        why = "a game of " + std::to_string(out.header.passes) + " passes, over the limit of " +
              std::to_string(static_cast<int>(replay_most_passes));
        return 0;
    }
    if (!check_vxr(data, size, out.header, why))
        return 0;
    out.bytes.assign(data, data + size);
    return 1;
}

int load_replay(const char* path, replay_file& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!read_vxr_file(path, bytes, why))
        return 0;
    return parse_replay(bytes.data(), bytes.size(), out, why);
}

void replay_game(const replay_file& file, bool shown, const replay_hooks& hooks,
                 replay_outcome& out) {
    out = replay_outcome();
    const vxr_header& header = file.header;
    std::unique_ptr<game_scene> game(new game_scene);
    game->drawing = shown ? 1 : 0;
    game->random.seed(header.seed);
    game->reset_game(nullptr);
    game->next_crosser_time = header.crosser_due;
    game->next_bonus_time = header.bonus_due;
    game->player.next_fire_time = header.fire_due;

    const size_t offset = file.records_offset;
    record_decoder records(file.bytes.data() + offset, file.bytes.size() - offset, offset,
                           static_cast<uint64_t>(header.passes) + 1);
    frame_input in;
    if (records.next(in) != 1) {
        out.desync = records.why().empty() ? "no start record" : records.why();
    } else {
        game->start_clock(in.clock);
    }
    bool ended = false;
    for (uint32_t pass = 1; out.desync.empty(); ++pass) {
        const int got = records.next(in);
        if (got == 0)
            break;
        if (got < 0) {
            out.desync = records.why();
            break;
        }
        if (hooks.before_frame && !hooks.before_frame(in.clock, hooks.context)) {
            out.stopped = true;
            break;
        }
        // A game that ended has no more frames; a record that goes on was
        // made by another game.
        if (ended) {
            out.desync =
                "pass " + std::to_string(pass) + ": the game had ended, the record goes on";
            break;
        }
        ended = game->play_frame(in) != 0;
        ++out.passes;
        if (hooks.after_frame && !hooks.after_frame(in, hooks.context)) {
            out.stopped = true;
            break;
        }
    }
    out.score = game->score;
    out.state_hash = game_state_hash(*game);
    out.matches = out.desync.empty() && !out.stopped && out.passes == header.passes &&
                  out.score == header.score && out.state_hash == header.state_hash;
    game->clear();
}
