#include "engine/current_context.h"
#include "preview/preview.h"

int main(int argc, char** argv) {
    // The engine's state for the whole run (exit handlers may still read it).
    static engine_context context;
    set_current_context(&context);
    return run_preview(argc, argv);
}
