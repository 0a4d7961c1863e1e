// The program's start-up without the splash screens, for the figures of
// app_bench: the steps of run_program in their order (engine and catalogue,
// the music, scores and GUI script, caption, cursor and main menu), then the
// main loop.
// Run in the data folder with the dummy drivers:
//   startup_probe first-pass [spawn_ns]
//       one pass of the main loop, then prints "first_pass_cpu_ns=N" (CPU
//       time of the process so far) and, given the CLOCK_MONOTONIC reading
//       taken just before the process was started, "first_pass_wall_ns=N";
//       exits right away.
//   startup_probe session
//       a short scripted session through the program's own screens: the main
//       menu, the authors page and back, a game of some hundred frames ended
//       with Escape, then the Quit button; the normal shutdown follows and
//       "peak_rss_kb=N" (getrusage's ru_maxrss) is printed.
// No shot is fired in the game, so its score stays 0 and nothing is written.
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "app/app_context.h"
#include "app/startup.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "engine/music_player.h"
#include "engine/platform.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"

namespace {

long long clock_ns(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Steps 1 to 7 and 9 to 10 of run_program and its music: everything but the
// billboards.
void start_without_splash() {
    start_engine_and_catalogue();
    start_music(music_menu);
    load_scores_and_gui();
    SDL_WM_SetCaption("Vexalon by Dorvanek", nullptr);
    show_first_screen();
}

// One step of the session: `passes` passes, each polling the same kind of
// event (or none) at (x, y).
struct session_step {
    int passes;
    Uint8 type;  // SDL_NOEVENT: nothing to poll
    int x, y;
    SDLKey key;
};

// Button centres of the forged "gui/main.gui": Play, Authors and Quit in the
// main menu's column, Back below the authors text.
const session_step session[] = {
    {100, SDL_MOUSEMOTION, 0, 0, SDLK_UNKNOWN},        // the pointer wanders over the menu
    {1, SDL_MOUSEBUTTONDOWN, 320, 356, SDLK_UNKNOWN},  // Authors
    {1, SDL_MOUSEBUTTONUP, 320, 356, SDLK_UNKNOWN},
    {100, SDL_NOEVENT, 0, 0, SDLK_UNKNOWN},            // the authors page
    {1, SDL_MOUSEBUTTONDOWN, 320, 465, SDLK_UNKNOWN},  // Back
    {1, SDL_MOUSEBUTTONUP, 320, 465, SDLK_UNKNOWN},
    {50, SDL_MOUSEMOTION, 0, 0, SDLK_UNKNOWN},
    {1, SDL_MOUSEBUTTONDOWN, 320, 318, SDLK_UNKNOWN},  // Play
    {1, SDL_MOUSEBUTTONUP, 320, 318, SDLK_UNKNOWN},
    {600, SDL_NOEVENT, 0, 0, SDLK_UNKNOWN},            // game frames
    {1, SDL_KEYDOWN, 0, 0, SDLK_ESCAPE},               // ends the game
    {50, SDL_NOEVENT, 0, 0, SDLK_UNKNOWN},             // back on the main menu
    {1, SDL_MOUSEBUTTONDOWN, 320, 394, SDLK_UNKNOWN},  // Quit
    {1, SDL_MOUSEBUTTONUP, 320, 394, SDLK_UNKNOWN},
};

// The real seam but for the events, which come from the session (once it
// has run out, a close request ends the loop) and the sleeps.
class session_events : public platform_seam {
public:
    // The session measures memory, not time: its passes run back to back
    // instead of at the main loop's pace.
    void delay(uint32_t) override {}

    int poll_event(SDL_Event* event) override {
        memset(event, 0, sizeof *event);
        const int steps = static_cast<int>(sizeof session / sizeof session[0]);
        while (step_ < steps && done_ == session[step_].passes) {
            ++step_;
            done_ = 0;
        }
        if (step_ == steps) {
            event->type = SDL_QUIT;
            return 1;
        }
        const session_step& s = session[step_];
        const int n = done_++;
        if (s.type == SDL_NOEVENT)
            return 0;
        event->type = s.type;
        if (s.type == SDL_KEYDOWN) {
            event->key.state = SDL_PRESSED;
            event->key.keysym.sym = s.key;
        } else if (s.type == SDL_MOUSEMOTION) {
            event->motion.x = static_cast<Uint16>((n * 37) % 640);
            event->motion.y = static_cast<Uint16>((n * 53) % 480);
        } else {
            event->button.button = SDL_BUTTON_LEFT;
            event->button.state = s.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event->button.x = static_cast<Uint16>(s.x);
            event->button.y = static_cast<Uint16>(s.y);
        }
        return 1;
    }

private:
    int step_ = 0;
    int done_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The engine's state for the whole run (exit handlers may still read it).
    static engine_context context;
    set_current_context(&context);
    static app_context app;
    set_current_app_context(&app);
    static gui_context gui;
    set_current_gui_context(&gui);
    const bool first_pass = argc >= 2 && strcmp(argv[1], "first-pass") == 0;
    const bool whole_session = argc >= 2 && strcmp(argv[1], "session") == 0;
    if (!first_pass && !whole_session) {
        fprintf(stderr, "usage: startup_probe first-pass [spawn_ns] | session\n");
        return 2;
    }
    // Headless unless the caller chose drivers.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static session_events events;
    if (whole_session)
        set_platform(&events);
    start_without_splash();

    if (first_pass) {
        gui_ctx().gui.run_pass();
        const long long cpu = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
        const long long wall = clock_ns(CLOCK_MONOTONIC);
        printf("first_pass_cpu_ns=%lld\n", cpu);
        if (argc >= 3)
            printf("first_pass_wall_ns=%lld\n", wall - atoll(argv[2]));
        fflush(stdout);
        _exit(0);
    }

    gui_ctx().gui.run_event_loop();
    app_ctx().game.clear();
    engine_ctx().background_music.free_all();
    free_catalogue();
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
    return 0;
}
