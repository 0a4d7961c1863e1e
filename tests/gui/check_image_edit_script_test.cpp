// The script sections of the check box, the image and the edit box: their
// load logs line for line, and what a missing file, a cut-off section, a
// widget without a menu and a full table do.
#include <inttypes.h>

#include <string>

#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// A check bitmap (8-bit, top-left pixel index 3) and a 16-bit picture.
void save_pictures() {
    // The 8-bit check bitmap is filled with index 9 except its top-left pixel, index 3, so a
    // colour key taken from the first byte of pixel data comes out as 3. ASSERT_EQ in a void
    // helper leaves only the helper, so a failed save lets the calling test go on.
    SDL_Surface* check = make_surface(6, 6, 8);
    SDL_FillRect(check, nullptr, 9);
    SDL_Rect corner = {0, 0, 1, 1};
    SDL_FillRect(check, &corner, 3);
    ASSERT_EQ(SDL_SaveBMP(check, "check.bmp"), 0);
    SDL_FreeSurface(check);
    // A 16-bit picture that is 32 wide and written without a key; the first test checks both that
    // width and that the loaded picture has no colour key.
    SDL_Surface* picture = make_surface(32, 16, 16);
    SDL_FillRect(picture, nullptr, 0x4321);
    ASSERT_EQ(SDL_SaveBMP(picture, "logo.bmp"), 0);
    SDL_FreeSurface(picture);
}

// Prints the pointer as an unsigned decimal, the form the log uses after "Loaded to pos [". 32
// characters hold the 20 digits of the largest 64-bit value.
std::string address(const void* p) {
    char text[32];
    snprintf(text, sizeof text, "%" PRIuPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

class check_image_edit_script_test : public script_test {
protected:
    // The pictures are written before every test, so each script can name check.bmp and logo.bmp
    // as bare relative paths.
    void SetUp() override {
        script_test::SetUp();
        save_pictures();
    }
};

// The menu section takes slot 0 and sets one colour. menu_log is the exact log those two lines
// produce, and it begins every expected log below.
const char* const menu_head = "#MENU [options]\n#edit_back_color 0 0 0 1\n";
const char* const menu_log =
    "new menu [options] ... pos [0]\n-----------------\n"
    "-edit area background color [0.000000,0.000000,0.000000,1.000000]\n";

// The three sections follow the menu and take slots 1, 2 and 3 in order. The edit box's cursor is
// the caption length minus one: "Player" has 6 characters, so 5.
TEST_F(check_image_edit_script_test, each_kind_loads_with_its_log_lines) {
    EXPECT_EQ(load(std::string(menu_head) + "#CHECK_BOX cb_sound\n"
                                            "40,60,16,16\n"
                                            "Sound\n"
                                            "12\n"
                                            "check.bmp\n"
                                            "a_sound\n"
                                            "#IMAGE logo\n"
                                            "300,20,100,50\n"
                                            "0.5,0.25,1,1\n"
                                            "logo.bmp\n"
                                            "#EDIT_BOX ed_name\n"
                                            "40,100,200,22\n"
                                            "Player\n"
                                            "12\n"
                                            "a_name\n"),
              0);
    EXPECT_EQ(err, "");
    check_box* box = gui_ctx().gui.get_check_box(1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->check_bitmap, nullptr);
    // Only the check bitmap line prints the loaded surface's pointer, so the expected text is
    // built around address(); the image line just says "Loaded".
    EXPECT_EQ(log(), std::string(menu_log) +
                         "\n"
                         "CHECKBOX cb_sound ... pos [1]\n"
                         "  position [40,60] size [16,16]\n"
                         "  caption [Sound]\n"
                         "  font_size [12.000000]\n"
                         "  check bitmap [check.bmp] ... Loaded to pos [" +
                         address(box->check_bitmap) +
                         "]\n"
                         "  on_change func. [a_sound]\n"
                         "\n"
                         "IMAGE logo ... pos [2]\n"
                         "  position [300,20] size [100,50]\n"
                         "  color [0.500000,0.250000,1.000000,1.000000]\n"
                         "  image [logo.bmp] ... Loaded\n"
                         "\n"
                         "EDITBOX ed_name ... pos [3]\n"
                         "  position [40,100] size [200,22]\n"
                         "  caption [Player] - cursor position [5]\n"
                         "  font_size [12.000000]\n"
                         "  on_change func. [a_name]\n");

    EXPECT_STREQ(box->name, "cb_sound");
    EXPECT_EQ(box->width, 16);
    EXPECT_STREQ(box->caption, "Sound");
    EXPECT_EQ(box->checked, 0);
    EXPECT_EQ(box->menu_index, 0);
    // The bitmap keeps its stored depth, and its key is index 3, the top-left pixel save_pictures
    // wrote.
    EXPECT_EQ(box->check_bitmap->format->BitsPerPixel, 8);  // as stored
    EXPECT_EQ(box->check_bitmap->format->colorkey, 3u);
    EXPECT_STREQ(box->function_name, "a_sound");

    image* logo = gui_ctx().gui.get_image(2);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->x, 300);
    EXPECT_EQ(logo->height, 50);
    EXPECT_EQ(logo->color.g, 0.25f);
    ASSERT_NE(logo->picture, nullptr);
    EXPECT_EQ(logo->picture->w, 32);
    EXPECT_EQ(logo->picture->flags & SDL_SRCCOLORKEY, 0u);  // no key
    EXPECT_STREQ(logo->function_name, "");

    edit_box* name = gui_ctx().gui.get_edit_box(3);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->caption, "Player");
    EXPECT_EQ(name->cursor_position, 5);
    EXPECT_EQ(name->visible_length, 20);
    EXPECT_EQ(name->font_size, 12.0f);
    EXPECT_STREQ(name->function_name, "a_name");

    // The on-change functions bind by name like any other.
    EXPECT_EQ(gui_ctx().gui.bind_function("a_sound", record_one), 0);
    EXPECT_EQ(gui_ctx().gui.bind_function("a_name", record_two), 0);
    EXPECT_EQ(box->bound_function, record_one);
    EXPECT_EQ(name->bound_function, record_two);
}

// The first box's bitmap fails to load, so its log stops at ERROR and the box is dropped. "ok"
// reuses slot 1, and the highest used slot is 1, not 2.
TEST_F(check_image_edit_script_test, a_missing_check_bitmap_discards_the_box_and_loading_goes_on) {
    EXPECT_EQ(
        load(std::string(menu_head) + "#CHECK_BOX cb\n10,10,16,16\nMusic\n12\nnope.bmp\na_music\n"
                                      "#CHECK_BOX ok\n10,40,16,16\nSound\n12\ncheck.bmp\na_ok\n"),
        0);
    EXPECT_EQ(err, "");
    const std::string text = log();
    EXPECT_EQ(text.substr(0, text.find("\nCHECKBOX ok")),
              std::string(menu_log) +
                  "\n"
                  "CHECKBOX cb ... pos [1]\n"
                  "  position [10,10] size [16,16]\n"
                  "  caption [Music]\n"
                  "  font_size [12.000000]\n"
                  "  check bitmap [nope.bmp] ... ERROR\n");
    // The second box took the slot the first one did not keep.
    check_box* ok = gui_ctx().gui.get_check_box(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->name, "ok");
    EXPECT_STREQ(ok->function_name, "a_ok");
    EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 1);
    // The discarded box's function line was read as an ordinary token.
    stderr_of([] { EXPECT_EQ(gui_ctx().gui.bind_function("a_music", record_one), 1); });
}

// Unlike a check box, an image whose picture fails to load stays in its slot; with no picture,
// draw returns 1.
TEST_F(check_image_edit_script_test, a_missing_picture_leaves_the_image_placed_without_one) {
    EXPECT_EQ(load(std::string(menu_head) + "#IMAGE gone\n5,6,7,8\n1,1,1,1\nnope.bmp\n"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(log(), std::string(menu_log) +
                         "\n"
                         "IMAGE gone ... pos [1]\n"
                         "  position [5,6] size [7,8]\n"
                         "  color [1.000000,1.000000,1.000000,1.000000]\n"
                         "  image [nope.bmp] ... ERROR\n");
    image* gone = gui_ctx().gui.get_image(1);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->picture, nullptr);
    EXPECT_EQ(gone->draw(), 1);
}

// Only the first number of a space-separated colour is read, and g, b and a stay 1. The next
// token, "0.5", becomes the path, which fails to load.
TEST_F(check_image_edit_script_test,
       an_image_colour_written_with_spaces_stops_after_its_first_number) {
    EXPECT_EQ(load(std::string(menu_head) + "#IMAGE spaced\n5,6,7,8\n0.5 0.5 0.5 1\nlogo.bmp\n"
                                            "#IMAGE next\n1,2,3,4\n0,0,0,0\nlogo.bmp\n"),
              0);
    // The path comes from the rest of the colour line; the widget is placed.
    image* spaced = gui_ctx().gui.get_image(1);
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->color.r, 0.5f);
    EXPECT_EQ(spaced->color.g, 1.0f);
    EXPECT_EQ(spaced->color.b, 1.0f);
    EXPECT_EQ(spaced->color.a, 1.0f);
    EXPECT_EQ(spaced->picture, nullptr);
    const std::string text = log();
    EXPECT_NE(text.find("IMAGE spaced ... pos [1]\n"
                        "  position [5,6] size [7,8]\n"
                        "  color [0.500000,1.000000,1.000000,1.000000]\n"
                        "  image [0.5] ... ERROR\n"),
              std::string::npos)
        << text;
    // The leftover tokens are comments; the next section reads normally.
    image* next = gui_ctx().gui.get_image(2);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->picture, nullptr);
    EXPECT_EQ(next->color.a, 0.0f);
}

// Each row cuts one section off at a different point. The log ends with the end-of-script message,
// slot 1 stays empty, and load still returns 0 with nothing on err.
TEST_F(check_image_edit_script_test, a_section_cut_off_by_the_end_of_the_file_places_nothing) {
    const std::string end = "Error : Unexpected end of gui script!\n";
    struct row {
        const char* section;
        std::string section_log;
    };
    const std::string cb = "\nCHECKBOX c ... pos [1]\n";
    const std::string cb_lines =
        "  position [1,2] size [16,16]\n  caption [On]\n  font_size [12.000000]\n";
    const std::string ed = "\nEDITBOX e ... pos [1]\n";
    // A header with no name logs an empty name, hence the two spaces after CHECKBOX.
    const row rows[] = {
        {"#CHECK_BOX", "\nCHECKBOX  ... pos [1]\n" + end},
        {"#CHECK_BOX c\n", cb + end},
        {"#CHECK_BOX c\n1,2,16,16\nOn\n12\n", cb + cb_lines + end},
        // The bitmap loaded, then the function line is missing.
        {"#CHECK_BOX c\n1,2,16,16\nOn\n12\ncheck.bmp\n", ""},
        {"#IMAGE i\n1,2,3,4\n", "\nIMAGE i ... pos [1]\n  position [1,2] size [3,4]\n" + end},
        {"#IMAGE i\n1,2,3,4\n1,1,1,1\n",
         "\nIMAGE i ... pos [1]\n  position [1,2] size [3,4]\n"
         "  color [1.000000,1.000000,1.000000,1.000000]\n" +
             end},
        {"#EDIT_BOX e\n1,2,3,4\n", ed + "  position [1,2] size [3,4]\n" + end},
        {"#EDIT_BOX e\n1,2,3,4\nabc\n12\n",
         ed +
             "  position [1,2] size [3,4]\n  caption [abc] - cursor position [2]\n"
             "  font_size [12.000000]\n" +
             end},
    };
    // Clearing the table first gives each row the same slot numbers and an empty slot 1.
    for (const row& r : rows) {
        gui_ctx().gui.gui_clear();
        EXPECT_EQ(load(std::string(menu_head) + r.section), 0) << r.section;
        const std::string text = log();
        // When the bitmap did load, the log holds a pointer that changes from run to run, so only
        // its presence and the final message are checked.
        if (r.section_log.empty()) {
            EXPECT_NE(text.find("Loaded to pos ["), std::string::npos) << r.section;
            EXPECT_EQ(text.substr(text.size() - end.size()), end) << r.section;
        } else {
            EXPECT_EQ(text, menu_log + r.section_log) << r.section;
        }
        EXPECT_EQ(gui_ctx().gui.objects[1], nullptr) << r.section;
        EXPECT_EQ(err, "") << r.section;
    }
}

// Every section here sits on one line, so the reader splits on whitespace as well as newlines.
// With no menu in slot 0, the three widgets take slots 0, 1 and 2, each with menu_index -1.
TEST_F(check_image_edit_script_test, widgets_before_any_menu_are_placed_with_their_warnings) {
    EXPECT_EQ(load("#CHECK_BOX c 1,2,3,4 On 12 check.bmp f\n"
                   "#IMAGE i 1,2,3,4 1,1,1,1 logo.bmp\n"
                   "#EDIT_BOX e 1,2,3,4 x 12 f\n"),
              0);
    const std::string text = log();
    // Position 0 shows that the warning, with its leading newline, is the first thing in the log.
    EXPECT_EQ(text.find("\nWARNING: This box isn't assigned to menu!!!\nCHECKBOX c ... pos [0]\n"),
              0u)
        << text;
    EXPECT_NE(text.find("\nWARNING: This image isn't assigned to menu!!!\nIMAGE i ... pos [1]\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\nWARNING: This editbox isn't assigned to menu!!!\nEDITBOX e ... pos [2]\n"),
        std::string::npos)
        << text;
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(gui_ctx().gui.objects[slot], nullptr);
        EXPECT_EQ(gui_ctx().gui.objects[slot]->menu_index, -1);
    }
}

// Probes fill every slot but 0, so the menu still gets slot 0. Each widget then finds no slot and
// adds one err line and one log line, while load still returns 0.
TEST_F(check_image_edit_script_test, a_full_table_skips_each_kind_with_its_own_line) {
    for (int i = 1; i < gui_slot_count; ++i)
        gui_ctx().gui.objects[i] = new probe_object(kind_label, -1);
    EXPECT_EQ(load("#MENU [m]\n"
                   "#CHECK_BOX c 1,2,3,4 On 12 check.bmp f\n"
                   "#IMAGE i 1,2,3,4 1,1,1,1 logo.bmp\n"
                   "#EDIT_BOX e 1,2,3,4 x 12 f\n"),
              0);
    EXPECT_EQ(err,
              "ERROR: In gui script, log file saved!\n"
              "ERROR: In gui script, log file saved!\n"
              "ERROR: In gui script, log file saved!\n");
    EXPECT_EQ(log(),
              "new menu [m] ... pos [0]\n-----------------\n"
              "\nERROR: I can't find free postion for new checkbox!\n"
              "\nERROR: I can't find free postion for new image!\n"
              "\nERROR: I can't find free postion for new editbox!\n");
}

// The edit caption is cut to 100 characters, so its cursor is 99. Paths are cut to 199 characters.
TEST_F(check_image_edit_script_test, long_texts_and_paths_are_cut_to_their_fields) {
    const std::string text(150, 't');
    const std::string path(250, 'p');
    EXPECT_EQ(load(std::string(menu_head) + "#EDIT_BOX e 1,2,3,4 " + text + " 12 f\n" +
                   "#CHECK_BOX c 1,2,3,4 " + text + " 12 " + path + " f\n" + "#IMAGE i 1,2,3,4 " +
                   "1,1,1,1 " + path + "\n"),
              0);
    edit_box* e = gui_ctx().gui.get_edit_box(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->caption), text.substr(0, 100));
    EXPECT_EQ(e->cursor_position, 99);
    // The check box's path, cut to 199 characters, names no file.
    const std::string logged = log();
    // The cut path names no file, so the check box is discarded. The image keeps its slot without
    // a picture and lands in slot 2, right after the edit box in slot 1.
    EXPECT_NE(logged.find("  check bitmap [" + path.substr(0, 199) + "] ... ERROR\n"),
              std::string::npos);
    EXPECT_NE(logged.find("  image [" + path.substr(0, 199) + "] ... ERROR\n"), std::string::npos);
    image* i = gui_ctx().gui.get_image(2);
    ASSERT_NE(i, nullptr);
    EXPECT_STREQ(i->name, "i");
}

}  // namespace
