#include "engine/file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Fills the open temporary file; false at the first step that fails, so a
// full disk or a quota shows up here and not as a short file later.
bool fill(FILE* file, const void* data, size_t size) {
    if (size > 0 && fwrite(data, 1, size, file) != size)
        return false;
    if (fflush(file) != 0)
        return false;
    return fsync(fileno(file)) == 0;
}

// mkstemp makes the file readable by its owner only; the finished file gets
// the permissions a plain fopen would have given it.
void set_usual_mode(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// Syncs the folder that holds `path`, so that the rename itself outlives a
// crash or a power cut: until then the folder may still name the old file, or
// none. A file system that cannot sync a folder leaves the file replaced all
// the same.
void sync_folder_of(const char* path) {
    const char* slash = strrchr(path, '/');
    std::string folder = slash ? std::string(path, static_cast<size_t>(slash - path)) : ".";
    if (folder.empty())
        folder = "/";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

int replace_file(const char* path, const void* data, size_t size) {
    // Same folder as the target, so the rename stays on one file system and
    // replaces the old file in one step. mkstemp never reuses or follows an
    // existing name.
    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    bool ok = file != nullptr;
    if (!file && fd >= 0)
        close(fd);
    if (ok) {
        set_usual_mode(fd);
        ok = fill(file, data, size);
        ok = fclose(file) == 0 && ok;
        ok = ok && rename(temp.c_str(), path) == 0;
        if (ok)
            sync_folder_of(path);
    }
    if (!ok) {
        if (fd >= 0)
            remove(temp.c_str());
        fprintf(stderr, "Error-%s wasn't found\n", path);
        return 0;
    }
    return 1;
}
