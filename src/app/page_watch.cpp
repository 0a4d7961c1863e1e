/*
 * Checks the replay, starts the engine and its catalogue, then plays the recorded game one of two
 * ways, filling one replay_outcome. The fast way drives a bare replay session; the other way runs
 * the replay viewer under the GUI pacer. The same verify report then goes to standard output and
 * to the page, and outcome.matches alone decides the exit status.
 */
#include "app/page_watch.h"

#include <stdio.h>

#include <string>

#include "app/startup.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "engine/platform.h"
#include "engine/screen_present.h"
#include "engine/web_page.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "replay/replay_cli.h"
#include "replay/replay_viewer.h"

namespace {

// A fast watch shows one frame in this many: the page draws a picture in
// the time the game plays some hundred frames.
const uint32_t fast_frames_per_picture = 8;

// Plays every recorded frame with no pacing. passes() counts the frames played, so with 8 a
// picture goes up after frames 8, 16, 24 and so on. The final screen is presented once more, with
// `true`, after the session ends.
void play_fast(const replay_file& file, replay_outcome& outcome) {
    replay_session session;
    session.start(file, true);
    while (session.play_next()) {
        if (session.passes() % fast_frames_per_picture == 0) {
            present_screen(engine_ctx().screen, false);
            // The page's moment to show it and to take its input.
            platform().delay(0);
        }
    }
    present_screen(engine_ctx().screen, true);
    session.fill_outcome(false, outcome);
}

// Sets up the music and reads the pass rate before the pacer starts. Between passes, it waits on
// the pacer. A finished or closed viewer ends the loop, and finish then fills the outcome.
void play_with_viewer(const char* path, const replay_file& file, replay_outcome& outcome) {
    start_music(music_game);
    read_pass_rate();
    gui_ctx().gui.pacer.start();
    replay_viewer viewer(file, true);
    for (;;) {
        const viewer_state state = viewer.run_pass();
        if (state == viewer_finished || state == viewer_closed)
            break;
        gui_ctx().gui.pacer.wait_for_next_pass();
    }
    viewer.finish(path, outcome);
}

}  // namespace

int run_page_watch(const char* path, bool fast) {
    replay_file file;
    // A file that fails the check returns here, before the engine is started.
    if (!open_checked_replay(path, file)) {
        show_page_result("replay: the file cannot be played here (see the console)");
        return 2;
    }
    start_engine_and_catalogue();
    set_cursor_sprite(engine_ctx().images[img_cursor]);
    replay_outcome outcome;
    if (fast)
        play_fast(file, outcome);
    else
        play_with_viewer(path, file, outcome);
    const std::string report = verify_report(file, outcome);
    fputs(report.c_str(), stdout);
    fflush(stdout);
    show_page_result(report.c_str());
    return outcome.matches ? 0 : 1;
}
