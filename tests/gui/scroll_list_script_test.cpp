// The "#SCROLLBAR" and "#LISTBOX" sections: their load log byte for byte, the
// split of a bar into track and buttons, the list box's line block, their
// failure logs, and a screenshot of a small menu with both.
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui/gui_context.h"
#include "gui/list_box.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"
#include "test_files.h"

namespace {

// Fixture for loading "#SCROLLBAR" and "#LISTBOX" sections from a script file and checking what
// the loader leaves behind: the load log file, anything printed to stderr, and the widgets in the
// GUI's object slots.
class scroll_list_script_test : public gui_test {
protected:
    // The base setup runs first. The scratch directory is entered next. "LOGs" is then made
    // relative to it, so the log named by log() lands inside the scratch directory.
    void SetUp() override {
        gui_test::SetUp();
        scratch = std::make_unique<in_scratch_dir>();
        mkdir("LOGs", 0755);
    }
    // The base teardown runs while the scratch directory object is still alive; it is released
    // only afterwards.
    void TearDown() override {
        gui_test::TearDown();
        scratch.reset();
    }

    // Loads `text` as "w.gui" and keeps what went to stderr.
    int load(const std::string& text) {
        // Several tests load many scripts in one loop, so every load starts from cleared slots.
        // Without this, get_scrollbar(1) or get_list_box(1) could find a widget from the previous
        // row.
        gui_ctx().gui.gui_clear();
        write_file("w.gui", text);
        int result = -1;
        // Only stderr is captured, so a test can demand that it is empty or holds exact error
        // lines, while the log file is read separately.
        err = stderr_of([&] { result = gui_ctx().gui.load_script("w.gui"); });
        return result;
    }
    // The loader names its log after the script, so loading "w.gui" is read back from this path.
    std::string log() { return read_file("LOGs/load-w.gui.log"); }
    // Counts non-null slots. The menu takes one, so a menu with a bar and a list box gives 3, and
    // a section that failed to load leaves the count at 1.
    int used_slots() {
        int n = 0;
        for (gui_object* o : gui_ctx().gui.objects)
            n += o != nullptr;
        return n;
    }

    std::unique_ptr<in_scratch_dir> scratch;
    std::string err;
};

// A menu section shared by the first test. Its log line prints each colour component with six
// decimals, as menu_log shows.
const char* const menu_head = "#MENU [list_menu]\n#function loop_list\n#line_color 1 1 1 1\n";
const char* const menu_log =
    "new menu [list_menu] ... pos [0]\n-----------------\n"
    "-line color [1.000000,1.000000,1.000000,1.000000]\n";

TEST_F(scroll_list_script_test, a_scroll_bar_and_a_list_box_load_with_their_exact_log) {
    // Glyphs 20 pixels high, so the 100-pixel list box holds 100 / 20 = 5 rows, less one, giving 4
    // visible lines.
    block_font glyphs(4, 20);
    // Gives the bar an arrow image that loads; the loader keys it on its first pixel byte, which
    // is checked below.
    save_bmp8("arrows.bmp", 24, 24);
    // One value group per line. The block shows each line rule. Leading tabs are cut, but spaces
    // are not: "  Bert" keeps its spaces and "\t \n" keeps " \n". The empty line is dropped. The
    // line with "{" is dropped. "Dora }" ends the block without being stored, leaving four lines.
    const std::string script = std::string(menu_head) +
                               "#SCROLLBAR volume\n"
                               "20,100,200,16\n"
                               "16,16\n"
                               "0,10,2\n"
                               "4\n"
                               "GUI_HORIZONTAL\n"
                               "arrows.bmp\n"
                               "on_volume\n"
                               "#LISTBOX players\n"
                               "300,40,200,100\n"
                               "16,16\n"
                               "12\n"
                               "{\n"
                               "Anna\n"
                               "  Bert\n"
                               "\t\tCyril\n"
                               "\n"
                               "\t \n"
                               "{ skipped\n"
                               "Dora } ends the block\n"
                               "on_pick\n";
    EXPECT_EQ(load(script), 0);
    EXPECT_EQ(err, "");
    // Each stored line is logged after a three-space indent, with its own newline. That is why "
    // ... pos [k]" starts the next log line.
    EXPECT_EQ(log(), std::string(menu_log) +
                         "\n"
                         "SCROLLBAR volume ... pos [1]\n"
                         "  position [20,100] size [200,16]\n"
                         "  button size [16,16]\n"
                         "  range [0..10]\n"
                         "  step [2]\n"
                         "  position [4]\n"
                         "  orientation [horizontal]\n"
                         "  arrow image [arrows.bmp] ... Loaded\n"
                         "  on_change func. [on_volume]\n"
                         "\n"
                         "LISTBOX players ... pos [2]\n"
                         "  position [300,40] size [200,100]\n"
                         "  scrollbar buttons sizes [16,16]\n"
                         "  font_size [12.000000]\n"
                         "  LINES\n"
                         "   Anna\n ... pos [0]\n"
                         "     Bert\n ... pos [1]\n"
                         "   Cyril\n ... pos [2]\n"
                         "    \n ... pos [3]\n"
                         "  on_change func. [on_pick]\n");

    // Slot 0 holds the menu, so the bar is slot 1 and the box slot 2; menu_index 0 ties the bar to
    // that menu.
    scrollbar* bar = gui_ctx().gui.get_scrollbar(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->menu_index, 0);
    EXPECT_EQ(bar->orientation, orientation_horizontal);
    EXPECT_EQ(bar->range_min, 0);
    EXPECT_EQ(bar->range_max, 10);
    EXPECT_EQ(bar->step, 2);
    EXPECT_EQ(bar->position, 4);
    ASSERT_NE(bar->arrow_image, nullptr);
    EXPECT_EQ(bar->arrow_image->format->colorkey, 3u);  // first byte of its pixels
    EXPECT_STREQ(bar->function_name, "on_volume");
    // The loader only keeps the function name; the pointer stays null until bind_function resolves
    // that name and stores the handler on the bar.
    EXPECT_EQ(bar->bound_function, nullptr);
    EXPECT_EQ(gui_ctx().gui.bind_function("on_volume", record_one), 0);
    EXPECT_EQ(bar->bound_function, record_one);

    list_box* box = gui_ctx().gui.get_list_box(2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->line_count, 4);
    EXPECT_STREQ(box->lines[1], "  Bert\n");
    EXPECT_STREQ(box->lines[3], " \n");  // a space is no control character
    // Traced above: 100 / 20 - 1 = 4.
    EXPECT_EQ(box->visible_lines, 4);
    EXPECT_EQ(box->scroll_button_width, 16);
    EXPECT_EQ(box->font_size, 12.0f);
    // No line is selected, and the box's own scrollbar is made later, not by the loader, so its
    // slot stays -1.
    EXPECT_EQ(box->selected_line, -1);
    EXPECT_EQ(box->list_scrollbar, nullptr);
    EXPECT_EQ(box->scrollbar_slot, -1);
    EXPECT_STREQ(box->function_name, "on_pick");
    EXPECT_EQ(used_slots(), 3);
}

// Horizontal bars lose one button width from each end of the track. Vertical bars lose one button
// height. For 20,100,200,16 with 16,16 buttons, the track starts at 20 + 16 = 36 and is 200 - 32 =
// 168 long, and the increment button sits at 20 + 200 - 16 = 204. Across the bar, the buttons are
// centred: a 16-wide vertical bar with 12-wide buttons puts them at 10 + 2 = 12.
TEST_F(scroll_list_script_test, the_bar_rectangle_splits_into_track_and_buttons_by_orientation) {
    struct row {
        const char* section;
        int32_t x, y, w, h;  // the track
        int32_t dec_x, dec_y, inc_x, inc_y;
        const char* orientation;
    };
    // In the third row, a 15-wide bar with 10-wide buttons gives an offset of 2, not 2.5. In the
    // last row, 30 - 2 * 20 gives a track of -10.
    const row rows[] = {
        {"20,100,200,16 16,16 GUI_HORIZONTAL", 36, 100, 168, 16, 20, 100, 204, 100, "horizontal"},
        {"10,20,16,200 12,14 GUI_VERTICAL", 10, 34, 16, 172, 12, 20, 12, 206, "vertical"},
        // Any token but GUI_HORIZONTAL is vertical; halves truncate one by one.
        {"10,20,15,200 10,10 gui_horizontal", 10, 30, 15, 180, 12, 20, 12, 210, "vertical"},
        {"20,10,100,15 10,10 GUI_HORIZONTAL", 30, 10, 80, 15, 20, 12, 110, 12, "horizontal"},
        // Buttons longer than the bar leave a track of negative length.
        {"0,0,20,30 20,20 GUI_VERTICAL", 0, 20, 20, -10, 0, 0, 0, 10, "vertical"},
    };
    for (const row& r : rows) {
        std::string section = r.section;
        // The orientation is the last space-separated token. The range "0,9,1" and position "0"
        // are spliced in before it, so each row makes a complete section.
        const size_t last_space = section.rfind(' ');
        const std::string script = "#MENU m\n#SCROLLBAR s\n" + section.substr(0, last_space) +
                                   "\n0,9,1\n0\n" + section.substr(last_space + 1) +
                                   "\nnone.bmp\nf\n";
        // A missing arrow image does not fail the load; it only writes ERROR to the log and leaves
        // arrow_image null.
        ASSERT_EQ(load(script), 0) << r.section;
        EXPECT_NE(log().find(std::string("  orientation [") + r.orientation + "]\n" +
                             "  arrow image [none.bmp] ... ERROR\n"),
                  std::string::npos)
            << log();
        EXPECT_EQ(err, "") << "a missing arrow image is only logged";
        scrollbar* bar = gui_ctx().gui.get_scrollbar(1);
        ASSERT_NE(bar, nullptr) << r.section;
        EXPECT_EQ(bar->arrow_image, nullptr);
        EXPECT_EQ(bar->x, r.x) << r.section;
        EXPECT_EQ(bar->y, r.y) << r.section;
        EXPECT_EQ(bar->width, r.w) << r.section;
        EXPECT_EQ(bar->height, r.h) << r.section;
        EXPECT_EQ(bar->dec_button_x, r.dec_x) << r.section;
        EXPECT_EQ(bar->dec_button_y, r.dec_y) << r.section;
        EXPECT_EQ(bar->inc_button_x, r.inc_x) << r.section;
        EXPECT_EQ(bar->inc_button_y, r.inc_y) << r.section;
        // It draws without glyphs and handles a click.
        show(gui_ctx().gui.objects[0]);
        EXPECT_EQ(bar->handle_event(r.dec_x + 1, r.dec_y + 1, 1, SDL_MOUSEBUTTONUP), 0);
        EXPECT_EQ(bar->draw(), 0);
    }
}

// The row count is box height divided by glyph height with integer division, less one. 119 / 20 =
// 5 gives 4, 19 / 20 = 0 gives -1, and -40 / 20 = -2 gives -3. With no font a row is 1 high, so
// 100 gives 99.
TEST_F(scroll_list_script_test, visible_lines_is_the_box_height_in_rows_less_one) {
    struct row {
        int font_height;  // 0: no font loaded
        int box_height, visible;
    };
    const row rows[] = {
        {20, 100, 4}, {20, 119, 4},  {20, 120, 5}, {20, 20, 0}, {20, 19, -1},
        {20, 0, -1},  {20, -40, -3}, {0, 100, 99},  // without a font rows are 1 high: no division
                                                    // by zero
    };
    for (const row& r : rows) {
        // The font exists only for rows that set a height. It is rebuilt per row and lives through
        // that row's load.
        std::unique_ptr<block_font> glyphs;
        if (r.font_height)
            glyphs = std::make_unique<block_font>(4, r.font_height);
        // The whole head of the section sits on one line. After "{" the rest of that line, " a",
        // is read as the block's first line; "b" follows it and "}" closes the block.
        ASSERT_EQ(load("#MENU m\n#LISTBOX l 1,2,50," + std::to_string(r.box_height) +
                       " 8,8 10 { a\nb\n}\nf\n"),
                  0);
        list_box* box = gui_ctx().gui.get_list_box(1);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->visible_lines, r.visible) << r.font_height << " " << r.box_height;
        // The token's line goes on as the block's first line: " a".
        EXPECT_STREQ(box->lines[0], " a\n");
        EXPECT_EQ(box->line_count, 2);
    }
}

TEST_F(scroll_list_script_test, block_lines_braces_control_bytes_letters_and_long_lines) {
    const std::string long_line(250, 'L');
    struct row {
        const char* what;
        std::string block;  // after the token "{"
        std::vector<std::string> lines;
        const char* function;
    };
    // In the second row the rest of the "{" line, "x }", holds the closing brace, so the block
    // ends with no lines. A "\r\n" line is dropped because nothing is left once its leading
    // control bytes are cut.
    const row rows[] = {
        {"empty", "\n}\n", {}, "f"},
        {"brace on the token's line", "x }\n", {}, "f"},
        {"blank and brace lines dropped", "\n\n{\na{b\nkeep\n\r\n}\n", {"keep\n"}, "f"},
        {"control bytes cut from the start only", "\n\x01\x1f\tx\ty\r\n}\n", {"x\ty\r\n"}, "f"},
        {"letters from 128 up stay", "\n\xe9t\xe9\n}\n", {"\xe9t\xe9\n"}, "f"},
        // The next line is then taken as the function name.
        {"a closing brace anywhere ends", "\none\ntwo}\nthree\n}\n", {"one\n"}, "three"},
        {"a long line stays one entry",
         "\n" + long_line + "\nnext\n}\n",
         {long_line.substr(0, 100), "next\n"},
         "f"},
    };
    for (const row& r : rows) {
        // Each row's block text follows "{" directly, and "f" is appended as the function-name
        // line after it.
        ASSERT_EQ(load("#MENU m\n#LISTBOX l 1,2,50,60 8,8 10 {" + r.block + "f\n"), 0) << r.what;
        list_box* box = gui_ctx().gui.get_list_box(1);
        ASSERT_NE(box, nullptr) << r.what << "\n" << log();
        ASSERT_EQ(box->line_count, static_cast<int>(r.lines.size())) << r.what;
        for (size_t k = 0; k < r.lines.size(); ++k)
            EXPECT_EQ(std::string(box->lines[k]), r.lines[k]) << r.what;
        EXPECT_STREQ(box->function_name, r.function) << r.what;
    }
    // The long line is logged as stored.
    EXPECT_NE(
        log().find("   " + long_line.substr(0, 100) + " ... pos [0]\n   next\n ... pos [1]\n"),
        std::string::npos);
}

TEST_F(scroll_list_script_test, lines_past_100_are_dropped_with_one_warning_and_the_box_stays) {
    struct row {
        int lines;
        bool warned;
    };
    const row rows[] = {{100, false}, {101, true}, {130, true}};
    for (const row& r : rows) {
        std::string block;
        for (int k = 0; k < r.lines; ++k)
            block += "line" + std::to_string(k) + "\n";
        // Braces and blank lines past the 100th are skipped as always.
        ASSERT_EQ(load("#MENU m\n#LISTBOX l 1,2,50,60 8,8 10 {\n" + block +
                       "{\n\n}\nf\n#LABEL after 1,2 x 3 1 1 1 1\n"),
                  0);
        EXPECT_EQ(err, "") << r.lines;
        const std::string text = log();
        const std::string warning =
            "WARNING: listbox [l] has more than 100 lines; the rest are ignored\n";
        // The warning, if any, sits between the 100th line's entry and the function-name line, and
        // the label's log follows right after.
        const std::string tail = "  on_change func. [f]\n\nlabel after ... pos [2]\n";
        EXPECT_NE(text.find("   line99\n ... pos [99]\n" + (r.warned ? warning : "") + tail),
                  std::string::npos)
            << r.lines << "\n"
            << text;
        // One warning however many lines are dropped, and none of them logged.
        EXPECT_EQ(text.find("WARNING"), text.rfind("WARNING")) << r.lines;
        // "line100" is not part of "line10" or any lower-numbered line, so finding it would mean a
        // dropped line was logged.
        EXPECT_EQ(text.find("line100"), std::string::npos) << r.lines;
        list_box* box = gui_ctx().gui.get_list_box(1);
        ASSERT_NE(box, nullptr) << r.lines;
        EXPECT_EQ(box->line_count, 100);
        EXPECT_STREQ(box->lines[99], "line99\n");
        EXPECT_STREQ(box->function_name, "f");
        EXPECT_NE(gui_ctx().gui.get_label(2), nullptr);
        // The menu, the capped box and the label.
        EXPECT_EQ(used_slots(), 3);
    }
}

// Each row stops at a different field. The log must show every field read so far, then the
// end-of-script error. Load still returns 0, nothing goes to stderr, and only the menu's slot is
// left in use.
TEST_F(scroll_list_script_test, sections_cut_short_by_the_end_of_the_file_leave_no_widget) {
    const std::string end = "Error : Unexpected end of gui script!\n";
    const std::string bar_head = "\nSCROLLBAR s ... pos [1]\n";
    const std::string box_head = "\nLISTBOX l ... pos [1]\n";
    struct row {
        std::string section, section_log;
    };
    // In the fourth row the orientation token "X" is logged as vertical, and the image loads
    // before the end is hit.
    const row rows[] = {
        {"#SCROLLBAR s", bar_head + end},
        {"#SCROLLBAR s 1,2,3,4", bar_head + "  position [1,2] size [3,4]\n" + end},
        {"#SCROLLBAR s 1,2,3,4 5,6 0,9,1 3 GUI_HORIZONTAL",
         bar_head +
             "  position [1,2] size [3,4]\n  button size [5,6]\n  range [0..9]\n  step [1]\n"
             "  position [3]\n  orientation [horizontal]\n" +
             end},
        {"#SCROLLBAR s 1,2,3,4 5,6 0,9,1 3 X arrows.bmp",
         bar_head +
             "  position [1,2] size [3,4]\n  button size [5,6]\n  range [0..9]\n  step [1]\n"
             "  position [3]\n  orientation [vertical]\n  arrow image [arrows.bmp] ... Loaded\n" +
             end},
        {"#LISTBOX l 1,2,3,4 5,6", box_head +
                                       "  position [1,2] size [3,4]\n"
                                       "  scrollbar buttons sizes [5,6]\n" +
                                       end},
        {"#LISTBOX l 1,2,3,4 5,6 7", box_head +
                                         "  position [1,2] size [3,4]\n"
                                         "  scrollbar buttons sizes [5,6]\n"
                                         "  font_size [7.000000]\n" +
                                         end},
        // The end of the file ends the block; then the function name is missing.
        {"#LISTBOX l 1,2,3,4 5,6 7 {\nx\ny", box_head +
                                                 "  position [1,2] size [3,4]\n"
                                                 "  scrollbar buttons sizes [5,6]\n"
                                                 "  font_size [7.000000]\n  LINES\n"
                                                 "   x\n ... pos [0]\n   y ... pos [1]\n" +
                                                 end},
        {"#LISTBOX l 1,2,3,4 5,6 7 {\n}\n", box_head +
                                                "  position [1,2] size [3,4]\n"
                                                "  scrollbar buttons sizes [5,6]\n"
                                                "  font_size [7.000000]\n  LINES\n" +
                                                end},
    };
    // Saved once, before the loop, so the only row that reaches the image logs Loaded.
    save_bmp8("arrows.bmp", 4, 4);
    for (const row& r : rows) {
        ASSERT_EQ(load("#MENU m\n" + r.section), 0) << r.section;
        EXPECT_EQ(log(), "new menu m ... pos [0]\n-----------------\n" + r.section_log)
            << r.section;
        EXPECT_EQ(used_slots(), 1) << r.section;
        EXPECT_EQ(err, "") << r.section;
    }
}

TEST_F(scroll_list_script_test, no_slot_and_no_menu_lines_of_both_kinds) {
    // The first load has no "#MENU" line. Each section logs a warning before its head line and
    // takes the next slot from 0, with menu_index -1.
    const std::string sections =
        "#SCROLLBAR s 1,2,3,4 5,6 0,9,1 3 X none.bmp f\n#LISTBOX l 1,2,3,4 5,6 7 { a\n}\nf\n";
    ASSERT_EQ(load(sections), 0);
    EXPECT_EQ(log(),
              "\nWARNING: This scrollbar isn't assigned to menu!!!\n"
              "SCROLLBAR s ... pos [0]\n"
              "  position [1,2] size [3,4]\n  button size [5,6]\n  range [0..9]\n  step [1]\n"
              "  position [3]\n  orientation [vertical]\n  arrow image [none.bmp] ... ERROR\n"
              "  on_change func. [f]\n"
              "\nWARNING: This listbox isn't assigned to menu!!!\n"
              "LISTBOX l ... pos [1]\n"
              "  position [1,2] size [3,4]\n  scrollbar buttons sizes [5,6]\n"
              "  font_size [7.000000]\n  LINES\n    a\n ... pos [0]\n  on_change func. [f]\n");
    EXPECT_EQ(gui_ctx().gui.objects[0]->menu_index, -1);
    EXPECT_EQ(gui_ctx().gui.objects[1]->menu_index, -1);

    // This half bypasses load(). After clearing, every slot but 0 is filled before loading, so the
    // menu takes slot 0.
    gui_ctx().gui.gui_clear();
    write_file("w.gui", "#MENU m\n" + sections);
    for (int i = 1; i < gui_slot_count; ++i)
        gui_ctx().gui.objects[i] = new probe_object(kind_label, -1);
    err = stderr_of([&] { gui_ctx().gui.load_script("w.gui"); });
    // Each widget that finds no slot prints one line to stderr. The log shows only the slot error
    // for each, with none of their fields, and the list box section is still reached after the
    // failed bar.
    EXPECT_EQ(err,
              "ERROR: In gui script, log file saved!\n"
              "ERROR: In gui script, log file saved!\n");
    EXPECT_EQ(log(),
              "new menu m ... pos [0]\n-----------------\n"
              "\nERROR: I can't find free postion for new scrollbar!\n"
              "\nERROR: I can't find free postion for new listbox!\n");
}

// --- screenshot ----------------------------------------------------------------------

// The game's own font and arrows when the build has forged them, else a block font.
class screenshot_art {
public:
    // Uses the font bitmap from the data directory named by the environment, keyed on its first
    // pixel byte, when it loads; otherwise a 6 x 14 block font is kept alive in blocks_. The arrow
    // bitmap, if found, is copied into the current directory, so the script can name it as
    // "arrow.bmp".
    screenshot_art() {
        const char* data = getenv("VEXALON_DATA_DIR");
        const std::string dir = data ? data : "";
        font_image_ = SDL_LoadBMP((dir + "/gfx/font.bmp").c_str());
        if (font_image_) {
            SDL_SetColorKey(font_image_, SDL_SRCCOLORKEY,
                            static_cast<const Uint8*>(font_image_->pixels)[0]);
            font_build(gfx_ctx().font, font_image_);
        } else {
            blocks_ = std::make_unique<block_font>(6, 14);
        }
        if (SDL_Surface* arrows = SDL_LoadBMP((dir + "/arrow.bmp").c_str())) {
            SDL_SaveBMP(arrows, "arrow.bmp");
            SDL_FreeSurface(arrows);
        }
    }
    // Only a built font is undone. The global font is reset to a default before the surface it was
    // built from is freed.
    ~screenshot_art() {
        if (font_image_) {
            gfx_ctx().font = bitmap_font();
            SDL_FreeSurface(font_image_);
        }
    }

private:
    // Non-null only when the game font loaded; owned here and freed in the destructor.
    SDL_Surface* font_image_ = nullptr;
    std::unique_ptr<block_font> blocks_;
};

TEST_F(scroll_list_script_test, screenshot_of_a_menu_with_a_scroll_bar_and_a_list_box) {
    screenshot_art art;
    // With no copied arrows, the bars name "none.bmp", which only logs an error, and they draw
    // without an image.
    const std::string arrows = read_file("arrow.bmp").empty() ? "none.bmp" : "arrow.bmp";
    // "vertical" in lower case is not GUI_HORIZONTAL, so the second bar is vertical.
    std::string script =
        "#MENU [list_menu]\n"
        "#line_color 0.8 0.85 0.8 1\n#line_high_color 1 1 0.6 1\n"
        "#bk_color 0.2 0.35 0.3 1\n#bk_high_color 0.3 0.55 0.45 1\n"
        "#scrbar_bkg_color 0.08 0.12 0.1 1\n#edit_back_color 0.05 0.08 0.07 1\n"
        "#edit_font_color 0.75 0.9 0.8 1\n#edit_font_selected_color 0.05 0.08 0.07 1\n"
        "#edit_back_selected_color 0.7 0.9 0.5 1\n"
        "#SCROLLBAR volume 40,60,240,18 18,18 0,10,1 7 GUI_HORIZONTAL " +
        arrows +
        " on_volume\n"
        "#SCROLLBAR speed 300,20,18,200 18,18 0,4,1 1 vertical " +
        arrows +
        " on_speed\n"
        "#LISTBOX players 40,100,240,110 16,16 12 {\n";
    const char* names[] = {"Anna Novak", "Bert",  "Cyril Dvorak", "Dora", "Emil",
                           "Frantisek",  "Greta", "Hugo",         "Ivana"};
    for (const char* name : names)
        script += std::string(name) + "\n";
    script += "}\non_pick\n";
    ASSERT_EQ(load(script), 0);
    show(gui_ctx().gui.objects[0]);
    // Clears the screen, so the saved image shows only what the following passes draw.
    SDL_FillRect(engine_ctx().screen, nullptr, 0);
    // A click on the third row, then a pass without an event draws the bar's thumb.
    pass(mouse_event(SDL_MOUSEBUTTONUP, 60, 100 + 2 * gfx_ctx().font.height + 3, 1, 0));
    pass(mouse_event(SDL_MOUSEMOTION, 0, 0, 0, 0));
    list_box* box = gui_ctx().gui.get_list_box(3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->selected_line, 2);
    // Nine lines exceed the rows a 110-high box holds, less one (for the 14-high block font, 110 /
    // 14 - 1 = 6). The box therefore makes its own bar, in the first free slot after the menu, the
    // two bars and the box: slot 4.
    ASSERT_NE(box->list_scrollbar, nullptr);  // nine lines do not fit
    EXPECT_EQ(box->scrollbar_slot, 4);
    const rgba_color selected = {0.7f, 0.9f, 0.5f, 1};
    // Checks a pixel in the selected row, 2 pixels left of the box's own bar, which must have the
    // "#edit_back_selected_color".
    EXPECT_EQ(
        read_pixel(engine_ctx().screen, 40 + 240 - 16 - 2, 100 + 2 * gfx_ctx().font.height + 5),
        map_color(selected));
    ASSERT_EQ(SDL_SaveBMP(engine_ctx().screen, "list_menu.bmp"), 0);
    char cwd[4096];
    // Prints where the screenshot was saved, so it can be found inside the scratch directory.
    if (getcwd(cwd, sizeof cwd))
        printf("screenshot: %s/list_menu.bmp\n", cwd);
}

}  // namespace
