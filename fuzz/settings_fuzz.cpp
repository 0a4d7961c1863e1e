// Fuzzes the settings reader: arbitrary bytes as the settings file, read as
// the game reads it at start, then written and read back, which must give
// the same settings and no complaint.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "app/settings.h"
#include "fuzz_support.h"

namespace {

FILE* no_output = nullptr;

bool prepare() {
    no_output = fopen("/dev/null", "w");
    return no_output && fuzz_make_scratch("settings");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    if (!ready)
        abort();
    fuzz_enter_scratch();
    fuzz_write_file("settings", data, size);
    game_settings s;
    load_settings("settings", s, no_output);
    const std::string text = settings_text(s);
    game_settings back;
    if (parse_settings(text.data(), text.size(), "written", back, no_output) != 0 ||
        settings_text(back) != text)
        abort();
    fuzz_leave_scratch();
    return 0;
}
