// The text files: the resource catalogue "datalist", the menu script
// "gui/main.gui", the widget demonstration script "gui/widgets.gui" and the
// authors screen's text "english.txt".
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

std::string label(const char* name, int x, int y, const char* caption, const char* colour) {
    char text[256];
    snprintf(text, sizeof text, "#LABEL %s\n%d,%d\n%s\n12\n%s\n\n", name, x, y, caption, colour);
    return text;
}

std::string check_box(const char* name, int x, int y, const char* caption, const char* function) {
    char text[256];
    snprintf(text, sizeof text, "#CHECK_BOX %s\n%d,%d,20,20\n%s\n12\n%s\n%s\n\n", name, x, y,
             caption, check_mark_file, function);
    return text;
}

// A scroll bar with 20-pixel arrow buttons at both ends of its rectangle.
std::string scrollbar(const char* name, int x, int y, int w, int h, int top, int position,
                      bool horizontal, const char* function) {
    char text[320];
    snprintf(text, sizeof text, "#SCROLLBAR %s\n%d,%d,%d,%d\n20,20\n0,%d,1\n%d\n%s\n%s\n%s\n\n",
             name, x, y, w, h, top, position, horizontal ? "GUI_HORIZONTAL" : "GUI_VERTICAL",
             arrow_file, function);
    return text;
}

// The settings screen, under the background's title: the volumes and the
// window size on scroll bars (their values drawn right of them by
// "loop_settings"), fullscreen on a check box, and a button per key, whose
// caption the game fills with the key's name. The loop writes its prompt on
// the line at y 372.
std::string settings_menu() {
    const char* const field_colour = "0.55 0.9 0.75 1";
    std::string text =
        "#MENU [settings_menu]\n"
        "#function loop_settings\n";
    text += menu_colours;
    text += "\n";
    text += label("sound_label", 120, 90, "Sound", field_colour);
    text += scrollbar("sound_bar", 250, 88, 280, 20, 100, 100, true, "on_sound_volume");
    text += label("music_label", 120, 126, "Music", field_colour);
    text += scrollbar("music_bar", 250, 124, 280, 20, 100, 100, true, "on_music_volume");
    text += check_box("fullscreen_check", 250, 160, "Fullscreen", "on_fullscreen");
    text += label("size_label", 120, 198, "Window", field_colour);
    text += scrollbar("size_bar", 250, 196, 140, 20, 4, 1, true, "on_window_size");
    text += label("keys_label", 120, 240, "Keys", field_colour);
    text += button("key_up_button", 250, 236, 150, 26, "Up", "key_up");
    text += button("key_pause_button", 420, 236, 150, 26, "Pause", "key_pause");
    text += button("key_left_button", 250, 270, 150, 26, "Left", "key_left");
    text += button("key_down_button", 250, 304, 150, 26, "Down", "key_down");
    text += button("key_right_button", 250, 338, 150, 26, "Right", "key_right");
    text += button("settings_back_button", 270, 440, 100, 26, "Back", "a_main");
    return text;
}

// Four screens. The main menu's loop draws the high-score table at x 250,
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
    text += button("settings_button", 260, 418, 120, 28, "Settings", "a_settings");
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
    text += "\n";
    text += settings_menu();
    return text;
}

// Every widget kind on one menu in the game's colours, laid out like an
// options screen: text fields and lists on the left, the picture, the check
// boxes and the buttons on the right. Every function name says what calls it.
std::string make_widgets_script() {
    const char* const title_colour = "1 1 0.62 1";
    const char* const field_colour = "0.55 0.9 0.75 1";
    std::string text =
        "Vexalon widget demonstration: every kind of widget on one menu.\n"
        "Try it in the data folder with: vexalon-gui-preview gui/widgets.gui\n"
        "\n"
        "#MENU [widgets_menu]\n"
        "#function loop_widgets\n";
    text += menu_colours;
    text += "\n";
    text += label("title", 48, 56, "Options", title_colour);

    // Left column, 260 pixels wide.
    text += label("name_label", 48, 100, "Name", field_colour);
    text += "#EDIT_BOX name_edit\n48,122,260,24\nPlayer\n12\non_name\n\n";
    text += label("volume_label", 48, 166, "Volume", field_colour);
    text += scrollbar("volume_bar", 48, 188, 260, 20, 10, 7, true, "on_volume");
    text += label("level_label", 48, 228, "Level", field_colour);
    // Eight rows show at a time (168 / 18 - 1 = 8 lines, and a ninth cut by
    // the box), so the fourteen lines bring the list box's own scroll bar.
    text +=
        "#LISTBOX level_list\n48,250,260,168\n20,20\n12\nLINES\n{\n"
        "Petri dish\nAgar plains\nCulture flask\nWarm incubator\nSample tray\n"
        "Microscope slide\nTest tube rack\nSwab station\nCold room\nCentrifuge\n"
        "Autoclave\nClean bench\nFume hood\nQuarantine\n}\non_level\n\n";

    // Right column, from x 348 to the scroll bar's right edge at 592.
    text += label("picture_label", 348, 100, "Picture", field_colour);
    text += label("zoom_label", 552, 100, "Zoom", field_colour);
    text += "#IMAGE dish_image\n348,122,200,150\n1,1,1,1\n";
    text += dish_picture_file;
    text += "\n\n";
    text += scrollbar("zoom_bar", 572, 122, 20, 150, 4, 0, false, "on_zoom");
    text += check_box("sound_check", 348, 296, "Sound", "on_sound");
    text += check_box("music_check", 348, 326, "Music", "on_music");
    text += button("apply_button", 348, 390, 112, 28, "Apply", "on_apply");
    text += button("back_button", 480, 390, 112, 28, "Back", "on_back");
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
    ok = write_text(dir + "/" + widgets_script_file, make_widgets_script()) && ok;
    ok = write_text(dir + "/english.txt", make_authors_text()) && ok;
    return ok;
}
