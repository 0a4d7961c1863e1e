// Watching a recorded game in the window, as a player does with
// `vexalon --replay FILE`: P or Space holds it, the Right key and + go
// faster, the Left key and - slower (1/2x to 8x), Home starts it again,
// Escape or closing the window ends it. A thin bar at the bottom shows how
// far the game has come, and "Replay" at the top (with the speed when not
// 1x, and "Paused" when held) says what the window shows.
//
// The viewer reads its keys itself: the game's records come from the file
// only, so the game comes out the same whatever the viewer did (the same
// records in the same order), and its state hash at the end with it.
#pragma once

#include <SDL.h>
#include <stdint.h>

#include <string>

#include "replay/replay_run.h"

// The speeds a player can choose, slowest first: records played per
// recorded millisecond as a fraction.
struct replay_speed {
    int numerator;
    int denominator;
    const char* label;  // shown beside "Replay"; 1x shows none
};
enum { replay_speed_count = 5, replay_normal_speed = 1 };
extern const replay_speed replay_speeds[replay_speed_count];

enum viewer_state {
    viewer_playing,
    viewer_paused,
    viewer_finished,  // the record has been played to its end (or could not be)
    viewer_closed,    // Escape, the window's close request or a termination signal
};

// What a key asks of the viewer.
enum viewer_action {
    viewer_no_action,
    viewer_toggle_pause,
    viewer_faster,
    viewer_slower,
    viewer_restart,
    viewer_close,
};

// The viewer's action for a key: P and Space pause or go on; Right, + (also
// on the keypad, and the = key it shares on many keyboards) go faster; Left
// and - slower; Home starts again; Escape ends. Other keys do nothing.
viewer_action viewer_action_of_key(SDLKey key);

// The line (without its newline) that ends a watch of `path` when the game
// did not come out as the file says: "replay: <path>: " and where the record
// could not be played, "the game reached S points, the file says H", or that
// the state hash differs. Empty when it came out as recorded or was left
// before its end.
std::string viewer_end_line(const char* path, const replay_file& file,
                            const replay_outcome& outcome);

class replay_viewer {
public:
    // A viewer of `file` (kept by the caller while the viewer lives). `shown`:
    // the frames and the viewer's marks are drawn on `screen` and shown (the
    // program); otherwise nothing is drawn (tests of the pace).
    replay_viewer(const replay_file& file, bool shown);
    ~replay_viewer();
    replay_viewer(const replay_viewer&) = delete;
    replay_viewer& operator=(const replay_viewer&) = delete;

    // One pass of the watch: takes the viewer's events, plays the records
    // that the time since the last pass brings at the chosen speed (none
    // while paused), then draws and shows the picture. Returns the state
    // after it; the watch goes on while it is playing or paused.
    viewer_state run_pass();

    // Does what `action` asks, as a key press would.
    void act(viewer_action action);

    // The status the watch ends with (0, or 1 after printing the end line
    // "replay: <path>: ..." on standard error); fills `out` with the outcome.
    int finish(const char* path, replay_outcome& out);

    // Where the watch stands, and its speed as a slot of replay_speeds.
    viewer_state state() const { return state_; }
    int speed_index() const { return speed_; }
    // Frames of the game played since its (last) start.
    uint32_t passes() const { return session_.passes(); }
    // The game being watched, as far as it has been played.
    replay_session& session() { return session_; }

private:
    void restart();
    void take_events(bool& window_event);
    void play_due_records();
    void draw_marks();
    // Sound only at 1x while playing: hurried or slowed, the game's sounds
    // would come too thick or at the wrong moments.
    void set_sound();

    const replay_file& file_;
    bool shown_;
    replay_session session_;
    viewer_state state_ = viewer_playing;
    int speed_ = replay_normal_speed;
    // The recorded clock of the first frame, and how far the watch has come
    // past it in half milliseconds of recorded time (whole at 1/2x).
    uint32_t origin_clock_ = 0;
    uint64_t due_half_ms_ = 0;
    bool started_ = false;
    uint32_t last_ticks_ = 0;
    int saved_audio_ok_ = 0;
    // The playfield image as the game found it: the game paints its marks
    // into it, and a start again begins on the field as it was.
    SDL_Surface* field_copy_ = nullptr;
};

// `--replay`, once the window is open and the catalogue loaded: the viewer
// runs one pass, then `next_pass(context)` waits until the next is due (the
// main loop's pacer), until the game's end or a close. Returns the status:
// 0, or 1 when the game did not come out as the file at `path` says (with
// the end line on standard error).
int watch_with_viewer(const replay_file& file, const char* path, void (*next_pass)(void* context),
                      void* context);
