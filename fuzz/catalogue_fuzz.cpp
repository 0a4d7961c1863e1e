// Fuzzes the catalogue reader: arbitrary bytes as "datalist" in a folder that
// holds one image, one sound and a small font, so that lines naming them load
// for real. Every run frees what it loaded.
#include <stdint.h>
#include <stdlib.h>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "test_files.h"

namespace {

// The fixed files go into the scratch folder once; every run writes its
// "datalist" beside them.
bool prepare() {
    if (!fuzz_start_sdl(64, 48, true) || !fuzz_make_scratch("catalogue"))
        return false;
    fuzz_enter_scratch();
    save_tiny_font("gfx/font.bmp");
    save_bmp8("a.bmp", 4, 4);
    save_wav("s.wav");
    fuzz_leave_scratch();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    fuzz_enter_scratch();
    fuzz_write_file("datalist", data, size);
    // The reader's messages are expected; run the fuzzer with
    // -close_fd_mask=2 to keep its own output readable.
    load_catalogue("datalist");
    free_catalogue();
    fuzz_leave_scratch();
    return 0;
}
