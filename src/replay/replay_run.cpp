#include "replay/replay_run.h"

#include <memory>

#include "engine/platform.h"
#include "game/game_scene.h"
#include "game/state_hash.h"

namespace {

// The reading a frame's first ticks() call will give: the last one plus the
// step of the record's first tick change, when that is the first reading.
uint32_t first_tick_of(const replaying_seam& seam) {
    const replay_pass& pass = seam.pass();
    for (const replay_change& change : pass.changes) {
        if (change.kind == call_ticks)
            return change.ordinal == 0 ? seam.last_ticks() + change.ticks_step : seam.last_ticks();
    }
    return seam.last_ticks();
}

}  // namespace

void replay_game(const replay_file& file, bool real_delays, const replay_hooks& hooks,
                 replay_outcome& out) {
    out = replay_outcome();
    platform_seam& real = platform();
    std::unique_ptr<game_scene> game(new game_scene);
    real.seed(file.header.seed);
    replaying_seam seam(file, real, real_delays);

    // The start: reset and frame clock, as the click on Play made them.
    if (seam.begin_pass()) {
        game->reset_game(nullptr);
        game->next_crosser_time = file.header.crosser_due;
        game->next_bonus_time = file.header.bonus_due;
        game->player.next_fire_time = file.header.fire_due;
        game->start_frame_clock();
        seam.end_pass();
    }
    bool ended = false;
    for (uint32_t pass = 1; pass <= file.header.passes && !seam.desynced(); ++pass) {
        if (!seam.begin_pass())
            break;
        if (hooks.before_frame) {
            // The hook waits and takes the viewer's events on the real seam.
            set_platform(&real);
            const int go_on = hooks.before_frame(first_tick_of(seam), hooks.context);
            set_platform(&seam);
            if (!go_on) {
                seam.leave_pass();
                out.stopped = true;
                break;
            }
        }
        // A game that ended has no more frames; a record that goes on was
        // made by another game.
        if (ended) {
            seam.leave_pass();
            out.desync =
                "pass " + std::to_string(pass) + ": the game had ended, the record goes on";
            break;
        }
        ended = game->play_frame(seam.pass().event) != 0;
        seam.end_pass();
        ++out.passes;
        if (seam.desynced())
            break;
        if (hooks.after_frame && !hooks.after_frame(seam, hooks.context)) {
            out.stopped = true;
            break;
        }
    }
    if (seam.desynced() && out.desync.empty())
        out.desync = seam.reason();
    out.score = game->score;
    out.state_hash = game_state_hash(*game);
    out.matches = out.desync.empty() && !out.stopped && out.passes == file.header.passes &&
                  out.score == file.header.score && out.state_hash == file.header.state_hash;
    game->clear();
}
