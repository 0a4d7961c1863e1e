// forge <data directory>: writes every file the game reads into the directory
// (creating it and its sub-directories). Exit status 0 when all were written.
// forge --icon <size> <file.png>: writes the desktop icon at that size.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "forge.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icon") {
        const int size = atoi(argv[2]);
        if (size < 16 || size > 1024) {
            fprintf(stderr, "forge: icon size %s is not between 16 and 1024\n", argv[2]);
            return 2;
        }
        return write_icon(argv[3], size) ? 0 : 1;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: forge <data directory> | forge --icon <size> <file.png>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // LOGs/load-gui must exist before the game starts: the menu-script loader
    // writes its log there and creates no directories itself.
    for (const char* sub : {"gfx", "sfx", "gui", "music", "LOGs/load-gui"}) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(dir) / sub, error);
        if (error) {
            fprintf(stderr, "forge: cannot create %s/%s: %s\n", dir.c_str(), sub,
                    error.message().c_str());
            return 1;
        }
    }
    font_paths fonts;
    fonts.regular = FORGE_FONT_REGULAR;
    fonts.bold = FORGE_FONT_BOLD;

    bool ok = make_font(dir, fonts.bold);
    ok = make_sprites(dir) && ok;
    ok = make_backgrounds(dir, fonts) && ok;
    ok = make_sounds(dir) && ok;
    ok = make_texts(dir) && ok;
    ok = make_widget_art(dir) && ok;
    ok = make_music(dir) && ok;
    if (!ok) {
        fprintf(stderr, "forge: the data in %s is incomplete\n", dir.c_str());
        return 1;
    }
    return 0;
}
