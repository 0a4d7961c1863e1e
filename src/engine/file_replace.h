// Writing a whole file so that a failure never loses the one already there.
#pragma once

#include <stddef.h>

// Replaces the file at `path` with `size` bytes of `data`: they go into a fresh
// temporary file in the same folder, which is flushed, synced, closed and then
// renamed over `path`; the folder is synced after the rename. 1 on success. On any failure 0, the
// message "Error-<path> wasn't found" on standard error, the temporary file removed and the old
// file (if any) left exactly as it was.
int replace_file(const char* path, const void* data, size_t size);
