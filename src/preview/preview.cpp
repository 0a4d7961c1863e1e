#include "preview/preview.h"

#include <stdio.h>

#include <string>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/engine_start.h"
#include "gui/gui_context.h"
#include "gui/gui_manager.h"
#include "gui/script_loader.h"
#include "preview/call_report.h"
#include "preview/menu_steps.h"
#include "preview/script_log.h"

namespace {

// Once the window is open, every end goes the game's way: the catalogue
// freed, then SDL shut down on the way out (engine_exit), which a plain
// return from main would skip.
[[noreturn]] void end_preview(int status) {
    free_catalogue();
    engine_exit(status);
}

}  // namespace

int run_preview(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: vexalon-gui-preview <script> [menu]\n");
        return preview_usage;
    }
    const char* script = argv[1];
    const char* menu_name = argc == 3 ? argv[2] : nullptr;

    // As the game starts: its window, the catalogue and the font; no splash.
    start_engine_and_catalogue();
    gui_ctx().gui.gui_init();
    make_log_folder(script);
    // A log of an earlier run would be reported as this one's when the script
    // cannot be opened now (the loader then leaves the log alone).
    const std::string log_path = script_log_path(script);
    remove(log_path.c_str());
    gui_ctx().gui.load_script(script);
    report_log_problems(log_path.c_str(), stderr);

    const int start = menu_name ? menu_slot_named(menu_name) : first_menu_slot();
    if (start < 0) {
        if (menu_name) {
            fprintf(stderr, "vexalon-gui-preview: %s has no menu [%s]\n", script, menu_name);
            end_preview(preview_usage);
        }
        fprintf(stderr, "vexalon-gui-preview: %s has no menu to show\n", script);
        end_preview(preview_no_menu);
    }
    bind_reporters();
    take_over_menu_loops(script);
    set_cursor_sprite(engine_ctx().images[img_cursor]);
    show_menu_slot(start);
    gui_ctx().gui.run_event_loop();
    end_preview(0);
}
