#include "engine/current_context.h"
#include "gui/gui_context.h"
#include "preview/preview.h"

int main(int argc, char** argv) {
    // The engine's state for the whole run (exit handlers may still read it).
    static engine_context context;
    set_current_context(&context);
    static gui_context gui;
    set_current_gui_context(&gui);
    return run_preview(argc, argv);
}
