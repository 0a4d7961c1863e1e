// The text files: the resource catalogue "datalist", the menu script
// "gui/main.gui" and the authors screen's text "english.txt".
#include <stdio.h>

#include "file_writers.h"
#include "forge.h"

namespace {

// One line a slot, from slot 0. A line that begins with a space leaves its
// slot empty, so unused slots say so in words.
std::string make_datalist() {
    std::string text =
        "Vexalon resource catalogue, made by the data forge.\n"
        "Images first, then sounds: one line a slot, in slot order.\n"
        "Key mode 0 is an opaque picture, 1 a sprite keyed by its top-left pixel.\n"
        "# images\n";
    int last = 0;
    for (int i = 0; i < catalogue_image_count; ++i) {
        if (catalogue_images[i].slot > last)
            last = catalogue_images[i].slot;
    }
    char line[128];
    for (int slot = 0; slot <= last; ++slot) {
        const char* file = image_file(slot);
        int key_mode = 0;
        for (int i = 0; i < catalogue_image_count; ++i) {
            if (catalogue_images[i].slot == slot)
                key_mode = catalogue_images[i].key_mode;
        }
        if (file) {
            snprintf(line, sizeof line, "%s %d\n", file, key_mode);
        } else {
            snprintf(line, sizeof line, " image slot %d is not used\n", slot);
        }
        text += line;
    }
    text += "# sounds\n";
    for (int slot = 0; slot < catalogue_sound_count; ++slot) {
        text += sound_file(slot);
        text += "\n";
    }
    text += "# end of the catalogue\n";
    return text;
}

// The colours every menu gives its widgets. Line colours have an alpha of
// exactly 1, which draws bevelled outlines: raised, and sunken while pressed.
const char* const menu_colours =
    "#line_color 0.55 0.9 0.75 1\n"
    "#line_high_color 0.9 1 0.6 1\n"
    "#bk_color 0.07 0.22 0.19 1\n"
    "#bk_high_color 0.15 0.38 0.3 1\n"
    "#text_color 0.86 1 0.9 1\n"
    "#text_high_color 1 1 0.62 1\n"
    "#scrbar_bkg_color 0.04 0.12 0.1 1\n"
    "#edit_back_color 0.04 0.1 0.09 1\n"
    "#edit_font_color 0.86 1 0.9 1\n"
    "#edit_font_selected_color 0.04 0.1 0.08 1\n"
    "#edit_back_selected_color 0.55 0.9 0.75 1\n";

std::string button(const char* name, int x, int y, int w, int h, const char* caption,
                   const char* function) {
    char text[256];
    snprintf(text, sizeof text, "#BUTTON %s\n%d,%d,%d,%d\n%s\n12\n%s\n\n", name, x, y, w, h,
             caption, function);
    return text;
}

// Three screens. The main menu's loop draws the high-score table at x 250,
// y 100 (ten rows of 18 pixels, numbers from x 225, scores ending at x 400),
// so its buttons stand in a column below it. The authors text fills x 100 to
// 540, y 100 to 450; its button sits below that. The game screen has no
// widgets: nothing may cover the playfield.
std::string make_gui_script() {
    std::string text =
        "Vexalon menus. Words that are not keywords are ignored, like these.\n"
        "\n"
        "#MENU [main_menu]\n"
        "#function loop_main\n";
    text += menu_colours;
    text += "\n";
    text += button("play_button", 260, 304, 120, 28, "Play", "a_game");
    text += button("authors_button", 260, 342, 120, 28, "Authors", "a_authors");
    text += button("quit_button", 260, 380, 120, 28, "Quit", "bt_quit");
    text +=
        "#MENU [game_menu]\n"
        "#function loop_game\n";
    text += menu_colours;
    text +=
        "\n"
        "#MENU [authors_menu]\n"
        "#function loop_authors\n";
    text += menu_colours;
    text += "\n";
    text += button("back_button", 270, 453, 100, 24, "Back", "a_main");
    return text;
}

// Paragraphs, one a line; the game wraps them to the 440-pixel text area.
// An empty line is a paragraph too and makes a gap of one line.
std::string make_authors_text() {
    return "Vexalon by Dorvanek\n"
           "Design, code, pictures and sounds were all made for this game.\n"
           "\n"
           "Bacteria have broken loose in the lab. Steer the spray drone over the dish and "
           "keep them off.\n"
           "\n"
           "W A S D move, the mouse aims. Hold the left button to spray at the pointer, keeping "
           "it a little away from the drone. The right button drops a bomb there. Escape ends "
           "the game.\n"
           "\n"
           "The first-aid box gives 50 health, up to 100; the flask gives a bomb, up to 5.\n"
           "\n"
           "A green bacterium is worth 20, a violet one 50. Past 500 points big crossers "
           "sweep over the dish: 300 each. The ten best results go into the table.\n";
}

}  // namespace

bool make_texts(const std::string& dir) {
    bool ok = write_text(dir + "/datalist", make_datalist());
    ok = write_text(dir + "/gui/main.gui", make_gui_script()) && ok;
    ok = write_text(dir + "/english.txt", make_authors_text()) && ok;
    return ok;
}
