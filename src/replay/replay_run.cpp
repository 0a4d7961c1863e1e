/*
 * Checks a replay file and plays it again on a fresh game scene. parse_replay reads the header
 * through open_vxr, refuses pass counts over replay_most_passes before check_vxr walks the
 * records, and keeps a copy of the bytes. replay_session::start seeds the scene, restores its
 * timers, sets its clock from the start record and fills two look-ahead slots; each play_next
 * plays slot 0 and shifts the slots along. replay_game drives one session to its end with the
 * optional hooks around each frame, then fills the outcome.
 */
#include "replay/replay_run.h"

#include <memory>

#include "game/game_scene.h"
#include "game/state_hash.h"
#include "replay/record_coding.h"

int parse_replay(const uint8_t* data, size_t size, replay_file& out, std::string& why) {
    // Reset first, so a refused file leaves nothing of an earlier one in `out`.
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
    // The bytes are copied only once the file is known sound; the session's decoder reads from
    // this copy.
    out.bytes.assign(data, data + size);
    return 1;
}

int load_replay(const char* path, replay_file& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!read_vxr_file(path, bytes, why))
        return 0;
    return parse_replay(bytes.data(), bytes.size(), out, why);
}

replay_session::replay_session() = default;

replay_session::~replay_session() {
    if (game_)
        game_->clear();
}

// May be called again on the same session to restart: the old scene is cleared and replaced, and
// every cursor and result is reset. The seed goes in before reset_game, and the recorded timers
// are set after it, replacing whatever it left.
void replay_session::start(const replay_file& file, bool shown) {
    file_ = &file;
    const vxr_header& header = file.header;
    if (game_)
        game_->clear();
    game_.reset(new game_scene);
    game_->drawing = shown ? 1 : 0;
    game_->random.seed(header.seed);
    game_->reset_game(nullptr);
    game_->next_crosser_time = header.crosser_due;
    game_->next_bonus_time = header.bonus_due;
    game_->player.next_fire_time = header.fire_due;
    // Only the drawing reads the controls' time: the game comes out the same
    // either way, but looks as it looked.
    if (header.crosser_due == 0 && header.bonus_due == 0 && header.fire_due == 0)
        game_->show_controls();

    const size_t offset = file.records_offset;
    // The decoder is told to expect passes + 1 records, widened so the sum cannot wrap.
    records_.reset(new record_decoder(file.bytes.data() + offset, file.bytes.size() - offset,
                                      offset, static_cast<uint64_t>(header.passes) + 1));
    passes_ = 0;
    ended_ = false;
    done_ = false;
    desync_.clear();
    last_played_ = frame_input();
    frame_input in;
    // Anything but 1 ends the session at once; with no reason from the decoder the stream simply
    // held no record.
    if (records_->next(in) != 1) {
        desync_ = records_->why().empty() ? "no start record" : records_->why();
        done_ = true;
        return;
    }
    game_->start_clock(in.clock);
    last_played_ = in;
    // Both slots keep what reading gave (1 a record, 0 the end, -1 refused), which play_next and
    // clock_ahead test.
    ahead_got_[0] = records_->next(ahead_[0]);
    ahead_got_[1] = records_->next(ahead_[1]);
}

void replay_session::read_ahead() {
    ahead_[0] = ahead_[1];
    ahead_got_[0] = ahead_got_[1];
    // Past the end or a refusal the decoder only says so again.
    ahead_got_[1] = records_->next(ahead_[1]);
}

// A clock one record further is given only when the record before it was read too.
int replay_session::clock_ahead(int ahead, uint32_t& clock) const {
    if (done_ || ahead < 0 || ahead > 1)
        return 0;
    for (int i = 0; i <= ahead; ++i) {
        if (ahead_got_[i] != 1)
            return 0;
    }
    clock = ahead_[ahead].clock;
    return 1;
}

int replay_session::play_next() {
    if (done_)
        return 0;
    // A 0 is the clean end and leaves desync_ empty; only a refused record puts the decoder's
    // reason there.
    if (ahead_got_[0] != 1) {
        if (ahead_got_[0] < 0)
            desync_ = records_->why();
        done_ = true;
        return 0;
    }
    // A game that ended has no more frames; a record that goes on was made
    // by another game.
    if (ended_) {
        desync_ =
            "pass " + std::to_string(passes_ + 1) + ": the game had ended, the record goes on";
        done_ = true;
        return 0;
    }
    last_played_ = ahead_[0];
    // The frame's own end is kept so that one more record after it counts as a desync.
    ended_ = game_->play_frame(last_played_) != 0;
    ++passes_;
    read_ahead();
    return 1;
}

uint32_t replay_session::total_passes() const {
    return file_ ? file_->header.passes : 0;
}

// Passes, desync and stopped are filled even with no game; matches needs all five of no desync,
// not stopped, the recorded pass count, score and state hash. 1000 of 1000 passes with equal score
// and hash, no desync and no hook stop give true.
void replay_session::fill_outcome(bool stopped, replay_outcome& out) const {
    out = replay_outcome();
    out.passes = passes_;
    out.desync = desync_;
    out.stopped = stopped;
    if (!game_ || !file_)
        return;
    const vxr_header& header = file_->header;
    out.score = game_->score;
    out.state_hash = game_state_hash(*game_);
    out.matches = desync_.empty() && !stopped && passes_ == header.passes &&
                  out.score == header.score && out.state_hash == header.state_hash;
}

// before_frame is called only while a next record's clock is known; `stopped` separates a hook's
// stop from the game's or the file's end.
void replay_game(const replay_file& file, bool shown, const replay_hooks& hooks,
                 replay_outcome& out) {
    replay_session session;
    session.start(file, shown);
    bool stopped = false;
    while (!session.done()) {
        uint32_t clock = 0;
        if (hooks.before_frame && session.clock_ahead(0, clock) &&
            !hooks.before_frame(clock, hooks.context)) {
            stopped = true;
            break;
        }
        if (!session.play_next())
            break;
        if (hooks.after_frame && !hooks.after_frame(session.last_played(), hooks.context)) {
            stopped = true;
            break;
        }
    }
    session.fill_outcome(stopped, out);
}
