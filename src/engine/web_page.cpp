#include "engine/web_page.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

const char scores_file_path[] = "save/scores";

namespace {

// The page mounts the browser's storage at the working folder's "save"
// (page.js); syncfs(false) writes the memory's files out to it. Awaited, so
// that a page left at once (a score submission) keeps the table.
// clang-format off
EM_ASYNC_JS(int, sync_saved_folder, (), {
    if (typeof FS === 'undefined' || !FS.syncfs) return 0;
    return await new Promise(function(resolve) {
        FS.syncfs(false, function(error) { resolve(error ? 0 : 1); });
    });
});

EM_JS(void, go_to_address, (const char* address), {
    window.location.assign(UTF8ToString(address));
});

EM_JS(void, put_result, (const char* text), {
    var shown = UTF8ToString(text);
    console.log(shown);
    var element = document.getElementById('result');
    if (element) element.textContent = shown;
});
// clang-format on

}  // namespace

void keep_saved_files() {
    sync_saved_folder();
}

int open_page_address(const char* address) {
    go_to_address(address);
    return 1;
}

void show_page_result(const char* text) {
    put_result(text);
}

#else

const char scores_file_path[] = "scores";

void keep_saved_files() {}

int open_page_address(const char*) {
    return 0;
}

void show_page_result(const char*) {}

#endif
