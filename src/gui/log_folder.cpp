#include "gui/log_folder.h"

#include <filesystem>
#include <system_error>

#include "gui/script_loader.h"

namespace fs = std::filesystem;

bool make_log_folder(const char* script_path, std::string* reason) {
    // The normal form starts with LOGs unless the path climbs out of it. The
    // folders are made as the path stands, since the loader opens it so: in
    // "LOGs/load-a/../b" the folder load-a has to exist too.
    const fs::path log = script_log_path(script_path);
    if (*log.lexically_normal().begin() != "LOGs") {
        if (reason)
            *reason = "the log would lie outside LOGs";
        return false;
    }
    std::error_code error;
    fs::create_directories(log.parent_path(), error);
    if (error && reason)
        *reason = error.message();
    return !error;
}
