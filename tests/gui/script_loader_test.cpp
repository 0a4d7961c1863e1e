// The GUI script loader: the value scanner, the load log byte for byte, and
// the loader's edge cases (log directory, keys without a menu, repeated keys,
// case, truncated sections, a full table, long tokens, the locale).
#include <locale.h>
#include <math.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "gui/gui_context.h"
#include "gui/script_loader.h"
#include "gui_fixture.h"

namespace {

// --- scan_script -------------------------------------------------------------

// A stream holding `text`, read from the start.
FILE* stream_of(const std::string& text) {
    // tmpfile gives an anonymous stream open for both writing and reading, so the text put there
    // can be read back once rewind moves the position to the start. The caller owns the stream;
    // rest_of closes it.
    FILE* f = tmpfile();
    fputs(text.c_str(), f);
    rewind(f);
    return f;
}

// Collects every byte the scanner left unread, so each row can compare what scan_script consumed
// with what it expects to remain. The stream is closed here, so the FILE pointer must not be used
// after this call.
std::string rest_of(FILE* f) {
    std::string rest;
    int c;
    while ((c = getc(f)) != EOF)
        rest += static_cast<char>(c);
    fclose(f);
    return rest;
}

// Each row gives a format, the input, the expected return (the count of stored values, or EOF),
// the four targets and the text that must stay unread.
TEST(scan_script_test, integers_with_commas_and_white_space) {
    struct row {
        const char* format;
        const char* input;
        int result;
        // In every row, the targets still at -7 are exactly those the expected result says were
        // not stored. A value that fails to parse leaves its slot untouched, and an unused pointer
        // is never written.
        int32_t a, b, c, d;  // values, -7 when untouched
        const char* rest;
    };
    // Worked rows: 99999999999999999999 exceeds the int range and is stored as 2147483647.
    // -3000000000 is stored as the minimum, written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int. The trailing space is then eaten by the format's '\n', which
    // skips any run of white space, so the rest is empty. In "270," the comma matches and the end
    // of file follows, but one value was already stored, so the result is 1, not EOF.
    const row rows[] = {
        {"%d,%d,%d,%d\n", "10,20,100,30\nnext", 4, 10, 20, 100, 30, "next"},
        // Line ends mean nothing: blank lines around, and after the commas.
        {"%d,%d,%d,%d\n", "\n\n  10,\n20,  100,\t30\n\n\nnext", 4, 10, 20, 100, 30, "next"},
        // A space before a comma stops the scan after the number.
        {"%d,%d,%d,%d\n", "10 ,20,100,30\n", 1, 10, -7, -7, -7, " ,20,100,30\n"},
        {"%d,%d,%d,%d\n", "10;20", 1, 10, -7, -7, -7, ";20"},
        {"%d,%d\n", "-5,+6 x", 2, -5, 6, -7, -7, "x"},
        // Held to the int range; every digit is consumed.
        {"%d,%d\n", "99999999999999999999,-3000000000 ", 2, 2147483647, -2147483647 - 1, -7, -7,
         ""},
        {"%d\n", "abc", 0, -7, -7, -7, -7, "abc"},
        {"%d\n", "-x", 0, -7, -7, -7, -7, "x"},  // the sign stays consumed, as with scanf
        // The end of the file before the first value is the only read error.
        {"%d\n", "", EOF, -7, -7, -7, -7, ""},
        {"%d\n", " \n\t\n", EOF, -7, -7, -7, -7, ""},
        {"%d,%d,%d,%d\n", "270,400", 2, 270, 400, -7, -7, ""},
        {"%d,%d\n", "270,", 1, 270, -7, -7, -7, ""},
    };
    // Fresh sentinels and a fresh stream for each row keep rows independent. The input is streamed
    // into every failure message to name the row.
    for (const row& r : rows) {
        int32_t v[4] = {-7, -7, -7, -7};
        FILE* f = stream_of(r.input);
        // Four targets are passed even to the one- and two-value formats, so the checks on the
        // unused ones show they stay at -7.
        EXPECT_EQ(scan_script(f, r.format, &v[0], &v[1], &v[2], &v[3]), r.result) << r.input;
        EXPECT_EQ(v[0], r.a) << r.input;
        EXPECT_EQ(v[1], r.b) << r.input;
        EXPECT_EQ(v[2], r.c) << r.input;
        EXPECT_EQ(v[3], r.d) << r.input;
        EXPECT_EQ(rest_of(f), r.rest) << r.input;
    }
}

// The same row scheme for %f: the return value, two float targets with -7 sentinels, and the
// unread rest.
TEST(scan_script_test, numbers_with_a_point) {
    struct row {
        const char* format;
        const char* input;
        int result;
        float a, b;  // -7 when untouched
        const char* rest;
    };
    // Worked rows: for "1e+x" the scanner consumes "1e+" looking for exponent digits, meets 'x'
    // and stores nothing, so even the mantissa is lost and only "x" remains. "." is consumed and
    // fails with an empty rest, while "inf" is rejected without being consumed. For "1,5 2" the
    // first %f stops at the comma, and the second %f fails on it, so the result is 1.
    const row rows[] = {
        {"%f\n", "12\n", 1, 12.0f, -7, ""},
        {"%f\n", "1.5 x", 1, 1.5f, -7, "x"},
        {"%f\n", ".5", 1, 0.5f, -7, ""},
        {"%f\n", "-5.", 1, -5.0f, -7, ""},
        {"%f\n", "+2.5e-1", 1, 0.25f, -7, ""},
        {"%f\n", "1E3", 1, 1000.0f, -7, ""},
        {"%f %f\n", "1 \n 0.25", 2, 1.0f, 0.25f, ""},
        {"%f,%f\n", "0.5,0.75", 2, 0.5f, 0.75f, ""},
        // The image widget's colour written with spaces stops after the first number.
        {"%f,%f\n", "0.5 0.5", 1, 0.5f, -7, " 0.5"},
        // A comma is no decimal separator.
        {"%f %f\n", "1,5 2", 1, 1.0f, -7, ",5 2"},
        {"%f\n", "1e+x", 0, -7, -7, "x"},  // an exponent without digits
        {"%f\n", ".", 0, -7, -7, ""},
        {"%f\n", "inf", 0, -7, -7, "inf"},
        {"%f\n", "", EOF, -7, -7, ""},
        {"%f %f\n", "2", 1, 2.0f, -7, ""},
    };
    for (const row& r : rows) {
        // Sentinels again, so a float the scanner did not store still reads -7.
        float v[2] = {-7, -7};
        FILE* f = stream_of(r.input);
        EXPECT_EQ(scan_script(f, r.format, &v[0], &v[1]), r.result) << r.input;
        EXPECT_FLOAT_EQ(v[0], r.a) << r.input;
        EXPECT_FLOAT_EQ(v[1], r.b) << r.input;
        EXPECT_EQ(rest_of(f), r.rest) << r.input;
    }
    // Overflowing exponents give infinity or zero rather than garbage.
    float big = 0, tiny = 1;
    // big starts at 0 and tiny at 1, so the test passes only if both are overwritten. 1e999 is
    // above the float range and must become infinity; 1e-999 is below it and must become exactly
    // zero.
    FILE* f = stream_of("1e999 1e-999");
    EXPECT_EQ(scan_script(f, "%f %f", &big, &tiny), 2);
    fclose(f);
    EXPECT_TRUE(isinf(big));
    EXPECT_EQ(tiny, 0.0f);
}

// For %s the buffer is followed by its size. Each row checks the stored token, that nothing was
// written past the field, and where reading resumes.
TEST(scan_script_test, tokens_are_cut_to_their_field_and_the_rest_is_consumed) {
    struct row {
        size_t size;
        const char* input;
        const char* token;
        const char* rest;
    };
    // Worked row: a size of 5 holds four characters plus the terminator, so "abcd" is stored.
    // "efgh" is read up to the next white space and dropped, and the format's '\n' skips the
    // space, so the rest is "next". A size of 1 stores only the terminator.
    const row rows[] = {
        {10, "  Quit\nnext", "Quit", "next"},
        {5, "abcdefgh next", "abcd", "next"},  // cut; "efgh" is not the next token
        {5, "abcd", "abcd", ""},
        {1, "abc x", "", "x"},
        {50, "a\tb", "a", "b"},
        {50, "caf\xe9\x01z y", "caf\xe9\x01z", "y"},  // any byte but white space
    };
    for (const row& r : rows) {
        char buffer[64];
        // Filling with 'Z' marks every byte the scanner did not write. buffer[r.size] is the first
        // byte beyond the field, so it must still be 'Z'.
        memset(buffer, 'Z', sizeof buffer);
        FILE* f = stream_of(r.input);
        EXPECT_EQ(scan_script(f, "%s\n", buffer, r.size), 1) << r.input;
        EXPECT_STREQ(buffer, r.token) << r.input;
        EXPECT_EQ(buffer[r.size], 'Z') << "wrote past the field: " << r.input;
        EXPECT_EQ(rest_of(f), r.rest) << r.input;
    }
    // A stream of only white space holds no token. The result is EOF and the buffer keeps its
    // earlier text, so a failed read does not even store an empty string.
    char buffer[8] = "keep";
    FILE* f = stream_of("   ");
    EXPECT_EQ(scan_script(f, "%s\n", buffer, sizeof buffer), EOF);
    fclose(f);
    EXPECT_STREQ(buffer, "keep");
}

// --- load_script -------------------------------------------------------------

class loader_test : public script_test {
protected:
    // Fills slots [first, last] with plain objects.
    void fill(int first, int last) {
        // Each probe_object occupies a slot, so the loader's search for a free slot passes over
        // it. Later tests use this to push new objects past a chosen index or to fill the whole
        // table.
        for (int i = first; i <= last; ++i)
            gui_ctx().gui.objects[i] = new probe_object(kind_label, -1);
    }
};

// One menu with a function key and a colour key, then a button. The button's values come one per
// line in this order: x,y,width,height, caption, font size, and the on-click function name.
const char* const sample_script =
    "#MENU [main_menu]\n"
    "#function loop_main\n"
    "#line_color 1 1 1 1\n"
    "#BUTTON bt_quit\n"
    "270,400,100,25\n"
    "Quit\n"
    "12\n"
    "bt_quit\n";

// The exact log the loader writes for sample_script. A menu header gives its slot and is followed
// by a dashed line. Colours appear as "-" lines with six decimals each. Each widget starts after a
// blank line, with its properties indented by two spaces.
const char* const sample_log =
    "new menu [main_menu] ... pos [0]\n"
    "-----------------\n"
    "-line color [1.000000,1.000000,1.000000,1.000000]\n"
    "\n"
    "BUTTON bt_quit ... pos [1]\n"
    "  position [270,400] size [100,25]\n"
    "  caption [Quit]\n"
    "  font_size [12.000000]\n"
    "  on_click func. [bt_quit]\n";

TEST_F(loader_test, the_sample_script_gives_the_sample_log_and_its_objects) {
    EXPECT_EQ(load(sample_script), 0);
    EXPECT_EQ(log(), sample_log);
    EXPECT_EQ(err, "");

    // The menu takes slot 0 and the button slot 1, matching the "pos" values in the log.
    menu* m = gui_ctx().gui.get_menu(0);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "[main_menu]");
    EXPECT_STREQ(m->function_name, "loop_main");
    EXPECT_EQ(m->visible, 0);  // created hidden
    EXPECT_EQ(m->bound_function, nullptr);
    EXPECT_EQ(m->back_img, nullptr);
    // The line_color key gave alpha 1; bk_color was not given and keeps its initial alpha of 0.
    EXPECT_EQ(m->colors[menu::line_color].a, 1.0f);
    EXPECT_EQ(m->colors[menu::bk_color].a, 0.0f);  // not given: draws nothing

    button* b = gui_ctx().gui.get_button(1);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "bt_quit");
    EXPECT_EQ(b->x, 270);
    EXPECT_EQ(b->y, 400);
    EXPECT_EQ(b->width, 100);
    EXPECT_EQ(b->height, 25);
    EXPECT_STREQ(b->caption, "Quit");
    EXPECT_EQ(b->font_size, 12.0f);
    EXPECT_STREQ(b->function_name, "bt_quit");
    EXPECT_EQ(b->menu_index, 0);
    EXPECT_EQ(b->bound_function, nullptr);
    // The highest used slot being 1 shows the loader placed nothing beyond the button.
    EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 1);
    // The loader only stores the function name, and bound_function stays null. Only bind_function,
    // matching "bt_quit", sets record_one on the button.
    EXPECT_EQ(gui_ctx().gui.bind_function("bt_quit", record_one), 0);
    EXPECT_EQ(b->bound_function, record_one);
}

TEST_F(loader_test, a_label_section_and_its_log) {
    // The second LABEL gives all its values on the key's own line: position, caption, font size
    // and four colour numbers. Line breaks are just white space to the loader.
    EXPECT_EQ(load("#MENU [m]\n"
                   "#LABEL title\n"
                   "250,60\n"
                   "Vexalon\n"
                   "14.5\n"
                   "1 0.5 0 0\n"
                   "#LABEL  second 1,2 x 3 .25 .5 .75 1\n"),
              0);
    // Labels are logged with a lower-case "label" and a color line, and without the size part a
    // button has.
    EXPECT_EQ(log(),
              "new menu [m] ... pos [0]\n"
              "-----------------\n"
              "\n"
              "label title ... pos [1]\n"
              "  position [250,60]\n"
              "  caption [Vexalon]\n"
              "  font_size [14.500000]\n"
              "  color [1.000000,0.500000,0.000000,0.000000]\n"
              "\n"
              "label second ... pos [2]\n"
              "  position [1,2]\n"
              "  caption [x]\n"
              "  font_size [3.000000]\n"
              "  color [0.250000,0.500000,0.750000,1.000000]\n");
    // The label's values land in the label object, and it belongs to the menu in slot 0.
    label* l = gui_ctx().gui.get_label(1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->x, 250);
    EXPECT_EQ(l->y, 60);
    EXPECT_STREQ(l->caption, "Vexalon");
    EXPECT_EQ(l->color.g, 0.5f);
    EXPECT_EQ(l->width, 0);  // a label has no size
    EXPECT_EQ(l->menu_index, 0);
    EXPECT_NE(gui_ctx().gui.get_label(2), nullptr);
}

// Each of the eleven colour keys is tried alone on a fresh menu. Its log wording and the one entry
// it may change are checked.
TEST_F(loader_test, every_colour_key_sets_its_entry_with_its_log_line) {
    struct row {
        const char* key;
        int entry;
        const char* line;
    };
    const row rows[] = {
        {"#line_color", menu::line_color, "-line color"},
        {"#line_high_color", menu::line_high_color, "-line highlighted color"},
        {"#bk_color", menu::bk_color, "-background color"},
        {"#bk_high_color", menu::bk_high_color, "-background highlighted color"},
        {"#text_color", menu::text_color, "-text color"},
        {"#text_high_color", menu::text_high_color, "-text highlighted color"},
        {"#scrbar_bkg_color", menu::scrbar_bkg_color, "-scrollbar background color"},
        {"#edit_back_color", menu::edit_back_color, "-edit area background color"},
        {"#edit_font_color", menu::edit_font_color, "-edit area font color"},
        {"#edit_font_selected_color", menu::edit_font_selected_color,
         "-edit area font selected color"},
        {"#edit_back_selected_color", menu::edit_back_selected_color,
         "-edit area background selected color"},
    };
    for (const row& r : rows) {
        // Clearing before each row makes every load start from an empty table, so the menu is
        // again at slot 0.
        gui_ctx().gui.gui_clear();
        // 1.2 and -1 lie outside 0..1, yet they are stored and logged unchanged; the loader does
        // no clamping.
        EXPECT_EQ(load(std::string("#MENU m ") + r.key + " 0.25 0.5 1.2 -1\n"), 0);
        EXPECT_EQ(log(), std::string("new menu m ... pos [0]\n-----------------\n") + r.line +
                             " [0.250000,0.500000,1.200000,-1.000000]\n");
        menu* m = gui_ctx().gui.get_menu(0);
        ASSERT_NE(m, nullptr);
        // A fresh menu's entries have alpha 0, so any other entry with a nonzero alpha would mean
        // the key wrote to the wrong place.
        for (int e = 0; e < menu::color_count; ++e) {
            const rgba_color& c = m->colors[e];
            if (e == r.entry) {
                EXPECT_EQ(c.r, 0.25f);
                EXPECT_EQ(c.g, 0.5f);
                EXPECT_EQ(c.b, 1.2f);
                EXPECT_EQ(c.a, -1.0f);
            } else {
                EXPECT_EQ(c.a, 0.0f) << r.key << " touched entry " << e;
            }
        }
    }
}

// The log path is "LOGs/load-" plus the script path plus ".log". For "gui/main.gui" that needs the
// folder LOGs/load-gui, which does not exist on the first load.
TEST_F(loader_test, the_log_goes_under_LOGs_and_without_its_folder_the_script_loads_unlogged) {
    write_file("gui/main.gui", sample_script);
    int result = -1;
    // stderr_of returns what is written to stderr while the lambda runs, so the error text can be
    // compared exactly.
    err = stderr_of([&] { result = gui_ctx().gui.load_script("gui/main.gui"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(err, "ERROR: I can't create log-file [LOGs/load-gui/main.gui.log]\n");
    struct stat st;
    EXPECT_NE(stat("LOGs/load-gui", &st), 0) << "the loader makes no folders";
    // The menus and widgets are all there: a missing log costs no menu.
    const menu* loaded = gui_ctx().gui.get_menu(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name, "[main_menu]");
    EXPECT_EQ(gui_ctx().gui.find_slot(lowest_used_slot), 0);
    EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 1);
    ASSERT_NE(gui_ctx().gui.get_button(1), nullptr);
    EXPECT_STREQ(gui_ctx().gui.get_button(1)->function_name, "bt_quit");

    // The second load starts from an empty table and has the folder, so the log is written with no
    // error and matches sample_log byte for byte.
    gui_ctx().gui.gui_clear();
    mkdir("LOGs/load-gui", 0755);
    err = stderr_of([&] { result = gui_ctx().gui.load_script("gui/main.gui"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_file("LOGs/load-gui/main.gui.log"), sample_log);

    // The log is rewritten at every load.
    write_file("gui/main.gui", "#MENU other\n");
    // A shorter script replaces the earlier one, and the old log's lines must not remain after
    // this load.
    gui_ctx().gui.gui_clear();
    gui_ctx().gui.load_script("gui/main.gui");
    EXPECT_EQ(read_file("LOGs/load-gui/main.gui.log"),
              "new menu other ... pos [0]\n-----------------\n");
}

// An unopenable script makes load_script return 1 with one stderr line. Because no log file is
// created, no log path exists afterwards.
TEST_F(loader_test, a_missing_script_is_reported_and_no_log_is_made) {
    int result = -1;
    err = stderr_of([&] { result = gui_ctx().gui.load_script("nope.gui"); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err, "ERROR: I can't open file [nope.gui]\n");
    struct stat st;
    EXPECT_NE(stat("LOGs/load-nope.gui.log", &st), 0);
}

// These keys come before any menu, so there is no entry for them to set. Their values are still
// consumed, so "early" and "missing.bmp" are not taken as keys.
TEST_F(loader_test, menu_keys_before_the_first_menu_are_ignored_with_their_values) {
    EXPECT_EQ(load("#line_color 1 1 1 1\n"
                   "#function early\n"
                   "#back_img missing.bmp\n"
                   "#MENU [m]\n"
                   "#text_color 0 1 0 1\n"),
              0);
    EXPECT_EQ(log(),
              "new menu [m] ... pos [0]\n"
              "-----------------\n"
              "-text color [0.000000,1.000000,0.000000,1.000000]\n");
    EXPECT_EQ(err, "");  // the image was never tried
    menu* m = gui_ctx().gui.get_menu(0);
    ASSERT_NE(m, nullptr);
    // The early line_color never reached the menu created after it.
    EXPECT_EQ(m->colors[menu::line_color].a, 0.0f);
    EXPECT_STREQ(m->function_name, "");
    // Nothing but the menu was placed.
    EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 0);
}

TEST_F(loader_test, a_repeated_colour_key_wins_also_after_the_widgets) {
    // The button takes slot 1, so menu [n] lands in slot 2. A colour key after the button still
    // goes to menu [m], because only a new #MENU changes which menu keys apply to.
    EXPECT_EQ(load("#MENU [m]\n"
                   "#line_color 1 0 0 1\n"
                   "#BUTTON b 1,2,3,4 Go 10 go\n"
                   "#line_color 0 0 1 0.5\n"
                   "#MENU [n]\n"
                   "#line_color 0 1 0 1\n"),
              0);
    menu* m = gui_ctx().gui.get_menu(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->colors[menu::line_color].r, 0.0f);
    EXPECT_EQ(m->colors[menu::line_color].b, 1.0f);
    EXPECT_EQ(m->colors[menu::line_color].a, 0.5f);
    // The next menu's key went to the next menu only.
    EXPECT_EQ(gui_ctx().gui.get_menu(2)->colors[menu::line_color].g, 1.0f);
    const std::string text = log();
    // The second line_color is logged right after the button's last property, in script order.
    EXPECT_NE(
        text.find("  on_click func. [go]\n-line color [0.000000,0.000000,1.000000,0.500000]\n"),
        std::string::npos)
        << text;
}

TEST_F(loader_test, a_colour_line_with_fewer_numbers_keeps_the_rest_of_the_entry) {
    // The second bk_color line stops at "oops" after two numbers. Only r and g change, while b and
    // a keep 0.5 and 1 from the first line. The full entry is logged either way.
    EXPECT_EQ(load("#MENU [m]\n#bk_color 0.5 0.5 0.5 1\n#bk_color 1 0.25 oops\n"), 0);
    menu* m = gui_ctx().gui.get_menu(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->colors[menu::bk_color].r, 1.0f);
    EXPECT_EQ(m->colors[menu::bk_color].g, 0.25f);
    EXPECT_EQ(m->colors[menu::bk_color].b, 0.5f);
    EXPECT_EQ(m->colors[menu::bk_color].a, 1.0f);
    EXPECT_EQ(log(),
              "new menu [m] ... pos [0]\n-----------------\n"
              "-background color [0.500000,0.500000,0.500000,1.000000]\n"
              "-background color [1.000000,0.250000,0.500000,1.000000]\n");
}

TEST_F(loader_test, a_colour_key_at_the_end_of_the_file_logs_the_entry_as_it_stands) {
    // The key alone, the key followed by blank lines, and the key with one number. The first two
    // reach the end of file before any number, so the entry stays as it was, but its log line is
    // still written.
    for (const char* tail : {"#bk_color", "#bk_color\n\n", "#bk_color 0.25"}) {
        gui_ctx().gui.gui_clear();
        EXPECT_EQ(load(std::string("#MENU [m]\n#bk_color 0.5 0.5 0.5 1\n") + tail), 0) << tail;
        const bool one_number = std::string(tail).find("0.25") != std::string::npos;
        EXPECT_EQ(log(),
                  std::string("new menu [m] ... pos [0]\n-----------------\n"
                              "-background color [0.500000,0.500000,0.500000,1.000000]\n") +
                      (one_number ? "-background color [0.250000,0.500000,0.500000,1.000000]\n"
                                  : "-background color [0.500000,0.500000,0.500000,1.000000]\n"))
            << tail;
        menu* m = gui_ctx().gui.get_menu(0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->colors[menu::bk_color].r, one_number ? 0.25f : 0.5f) << tail;
        EXPECT_EQ(m->colors[menu::bk_color].a, 1.0f) << tail;
    }
    // With nothing set before, the log shows the initial entry.
    gui_ctx().gui.gui_clear();
    // A new menu's entry is all zero, so the logged line shows zeros.
    EXPECT_EQ(load("#MENU [m]\n#line_color"), 0);
    EXPECT_EQ(log(),
              "new menu [m] ... pos [0]\n-----------------\n"
              "-line color [0.000000,0.000000,0.000000,0.000000]\n");
}

TEST_F(loader_test, keywords_are_case_sensitive) {
    // "#MENU\n" still makes a menu even though its name is missing. "#BUTTON\n" alone is cut short
    // and places no widget.
    for (const char* script :
         {"#menu [m]\n", "#Menu [m]\n", "#MENU\n", "#MENU [m]\n#BUTTON\n",
          "#MENU [m]\n#button b 1,2,3,4 Go 10 go\n", "#MENU [m]\n#label l 1,2 x 3 1 1 1 1\n",
          "#MENU [m]\n#LINE_COLOR 1 1 1 1\n#Function f\n"}) {
        gui_ctx().gui.gui_clear();
        EXPECT_EQ(load(script), 0);
        const std::string text = log();
        // Only the upper-case "#MENU" makes an object; nothing else is created or logged.
        int count = 0;
        // Counts every filled slot in the whole table, not just those near the start.
        for (gui_object* o : gui_ctx().gui.objects)
            count += o != nullptr;
        const bool has_menu = std::string(script).find("#MENU") != std::string::npos;
        EXPECT_EQ(count, has_menu ? 1 : 0) << script;
        EXPECT_EQ(text.find("-line"), std::string::npos) << script;
        // "#Function" in mixed case must not set the menu's function name.
        if (has_menu && std::string(script).find("#Function") != std::string::npos) {
            EXPECT_STREQ(gui_ctx().gui.objects[0]->function_name, "");
        }
    }
}

// Every section is cut short by the end of file at a different point. The log holds what was read
// up to there plus the error line, and the widget's slot stays empty.
TEST_F(loader_test, a_section_cut_short_by_the_end_of_the_file_leaves_no_widget) {
    const std::string head = "#MENU [m]\n";
    const std::string menu_log = "new menu [m] ... pos [0]\n-----------------\n";
    const std::string end = "Error : Unexpected end of gui script!\n";
    struct row {
        std::string section;
        std::string section_log;
    };
    // Worked row: "270,400" stores x and y, but the int scan returns 2 and leaves width and height
    // at their initial 0, logged as size [0,0]. The caption read then meets the end of file and
    // the section ends in the error.
    const row rows[] = {
        {"#BUTTON", "\nBUTTON  ... pos [1]\n" + end},
        {"#BUTTON b", "\nBUTTON b ... pos [1]\n" + end},
        {"#BUTTON b\n270,400,100,25\n",
         "\nBUTTON b ... pos [1]\n  position [270,400] size [100,25]\n" + end},
        // A line that gives only some values is no error by itself.
        {"#BUTTON b\n270,400", "\nBUTTON b ... pos [1]\n  position [270,400] size [0,0]\n" + end},
        {"#BUTTON b\n270,400,100,25\nQuit\n",
         "\nBUTTON b ... pos [1]\n  position [270,400] size [100,25]\n  caption [Quit]\n" + end},
        {"#BUTTON b\n270,400,100,25\nQuit\n12\n",
         "\nBUTTON b ... pos [1]\n  position [270,400] size [100,25]\n  caption [Quit]\n"
         "  font_size [12.000000]\n" +
             end},
        {"#LABEL l\n5,6\n", "\nlabel l ... pos [1]\n  position [5,6]\n" + end},
        {"#LABEL l\n5,6\nHi\n12\n",
         "\nlabel l ... pos [1]\n  position [5,6]\n  caption [Hi]\n  font_size [12.000000]\n" +
             end},
    };
    for (const row& r : rows) {
        gui_ctx().gui.gui_clear();
        EXPECT_EQ(load(head + r.section), 0) << r.section;
        EXPECT_EQ(log(), menu_log + r.section_log) << r.section;
        // The partly read widget is not placed, so slot 1 is still free and the highest used slot
        // stays at the menu.
        EXPECT_EQ(gui_ctx().gui.objects[1], nullptr) << r.section;
        EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 0) << r.section;
        // The cut-short error goes to the log only; stderr receives nothing.
        EXPECT_EQ(err, "") << r.section;
    }
}

TEST_F(loader_test, a_widget_before_any_menu_is_placed_but_belongs_to_none) {
    // Both widgets are placed in slots 0 and 1, each logged after a warning. Their menu_index of
    // -1 ties them to no menu.
    EXPECT_EQ(load("#BUTTON early 1,2,3,4 Go 10 go\n#LABEL tag 5,6 x 3 1 1 1 1\n"), 0);
    EXPECT_EQ(log(),
              "\nWARNING: This button isn't assigned to menu!!!\n"
              "BUTTON early ... pos [0]\n"
              "  position [1,2] size [3,4]\n"
              "  caption [Go]\n"
              "  font_size [10.000000]\n"
              "  on_click func. [go]\n"
              "\nWARNING: This label isn't assigned to menu!!!\n"
              "label tag ... pos [1]\n"
              "  position [5,6]\n"
              "  caption [x]\n"
              "  font_size [3.000000]\n"
              "  color [1.000000,1.000000,1.000000,1.000000]\n");
    ASSERT_NE(gui_ctx().gui.objects[0], nullptr);
    EXPECT_EQ(gui_ctx().gui.objects[0]->menu_index, -1);
    EXPECT_EQ(gui_ctx().gui.objects[1]->menu_index, -1);
}

TEST_F(loader_test, a_full_table_skips_the_widget_and_reads_its_values_as_tokens) {
    // Only slot 0 stays free for the script.
    fill(1, gui_slot_count - 1);
    // Slot 0 takes the first menu; the second menu finds no slot, and the
    // keys after it are ignored until the next menu.
    EXPECT_EQ(load("#MENU [a]\n"
                   "#MENU [b]\n"
                   "#line_color 1 1 1 1\n"
                   "#BUTTON b\n270,400,100,25\nQuit\n12\nbt_quit\n"
                   "#LABEL l\n5,6\nHi\n12\n1 1 1 1\n"),
              0);
    // stderr gets two identical lines. The log holds two errors, both for widgets, and menu [b],
    // which found no slot, adds nothing to the log.
    EXPECT_EQ(err,
              "ERROR: In gui script, log file saved!\n"
              "ERROR: In gui script, log file saved!\n");
    EXPECT_EQ(log(),
              "new menu [a] ... pos [0]\n-----------------\n"
              "\nERROR: I can't find free postion for new button!\n"
              "\nERROR: I can't find free postion for new label!\n");
    // The line_color after the failed menu [b] did not fall back to menu [a].
    EXPECT_EQ(gui_ctx().gui.get_menu(0)->colors[menu::line_color].a, 0.0f);
    // Slot 0 still holds menu [a]; the failed menu did not take it over.
    EXPECT_STREQ(gui_ctx().gui.objects[0]->name, "[a]");
}

TEST_F(loader_test, a_widget_of_a_menu_beyond_slot_127_is_not_attached_to_another_menu) {
    // Slot 43 holds a visible menu: 299 cut to a signed byte would name it.
    fill(0, 298);
    delete gui_ctx().gui.objects[43];
    gui_ctx().gui.objects[43] = nullptr;
    // A menu named [decoy] goes into the freed slot 43; the assertion below requires it to be
    // visible.
    menu* decoy = add_menu(43, "[decoy]");
    EXPECT_EQ(load("#MENU [late]\n#BUTTON b 10,10,50,20 Go 10 go\n"), 0);
    EXPECT_EQ(log(),
              "new menu [late] ... pos [299]\n-----------------\n"
              "\nWARNING: This button isn't assigned to menu!!!\n"
              "BUTTON b ... pos [300]\n"
              "  position [10,10] size [50,20]\n"
              "  caption [Go]\n"
              "  font_size [10.000000]\n"
              "  on_click func. [go]\n");
    button* b = gui_ctx().gui.get_button(300);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->menu_index, -1);
    ASSERT_EQ(decoy->visible, 1);
    b->bound_function = record_one;
    // A mouse button-up at (20,20) lies inside the button's rectangle at 10,10 with size 50x20. If
    // the frame served the button through any visible menu, record_one would run.
    engine_ctx().current_event = mouse_event(SDL_MOUSEBUTTONUP, 20, 20, 1, 0);
    // process_frame's stderr output is captured here only so that it does not reach the test
    // output.
    stderr_of([] { gui_ctx().gui.process_frame(); });
    EXPECT_TRUE(bound_calls.empty()) << "the button was served as part of another menu";
    EXPECT_EQ(b->state, state_normal);  // never handled an event
}

TEST_F(loader_test, a_menu_in_slot_127_still_owns_its_widgets) {
    // Filling slots 0..126 sends the menu to slot 127, the largest value a signed byte holds, and
    // the button to 128.
    fill(0, 126);
    EXPECT_EQ(load("#MENU [edge]\n#BUTTON b 10,10,50,20 Go 10 go\n"), 0);
    EXPECT_EQ(log().find("WARNING"), std::string::npos);
    ASSERT_NE(gui_ctx().gui.get_button(128), nullptr);
    EXPECT_EQ(gui_ctx().gui.get_button(128)->menu_index, 127);
}

// Names and function names keep 99 characters and captions 49, so each string is longer than its
// field. The rest of each token is dropped rather than read as the next value.
TEST_F(loader_test, long_names_captions_and_tokens_are_cut_to_fit) {
    const std::string name(150, 'n');
    const std::string caption(120, 'c');
    const std::string function(300, 'f');
    // The tail of a long comment token, past 199 characters, is no keyword.
    const std::string comment = std::string(199, 'x') + "#MENU";
    // The caption keeps its 49 'A's and the "#LABEL" tail is consumed with it, so "5" and "f" that
    // follow are the font size and the function.
    const std::string long_caption_tail = std::string(49, 'A') + "#LABEL";
    EXPECT_EQ(load("#MENU " + name + "\n" + comment + " [never]\n" + "#BUTTON " + name +
                   "\n1,2,3,4\n" + caption + "\n5\n" + function + "\n" + "#BUTTON two 1,2,3,4 " +
                   long_caption_tail + " 5 f\n"),
              0);
    menu* m = gui_ctx().gui.get_menu(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::string(m->name), name.substr(0, 99));
    button* b = gui_ctx().gui.get_button(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->name), name.substr(0, 99));
    EXPECT_EQ(std::string(b->caption), caption.substr(0, 49));
    EXPECT_EQ(std::string(b->function_name), function.substr(0, 99));
    button* two = gui_ctx().gui.get_button(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(std::string(two->caption), std::string(49, 'A'));
    EXPECT_STREQ(two->function_name, "f");
    // The highest slot of 2 shows that neither the dropped "#MENU" tail nor "#LABEL" created an
    // object.
    EXPECT_EQ(gui_ctx().gui.find_slot(highest_used_slot), 2);
    // The log shows what was stored.
    const std::string text = log();
    EXPECT_NE(text.find("BUTTON " + name.substr(0, 99) + " ... pos [1]\n"), std::string::npos);
    EXPECT_NE(text.find("  caption [" + caption.substr(0, 49) + "]\n"), std::string::npos);
}

TEST_F(loader_test, line_breaks_mean_nothing_but_a_space_before_a_comma_stops_the_scan) {
    // Button a's values are spread over blank lines and tabs and still read in full. Button b
    // stops after x at "10 ,".
    EXPECT_EQ(load("#MENU m\n"
                   "#BUTTON a\n\n\n10,\n20, 100,\t30\n\nGo\n\n10\ngo\n"
                   "#BUTTON b\n10 ,20,100,30\nGo 10 go\n"),
              0);
    button* a = gui_ctx().gui.get_button(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->height, 30);
    EXPECT_STREQ(a->caption, "Go");
    button* b = gui_ctx().gui.get_button(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 10);
    // y stays 0 because the int scan stopped at the space before the comma.
    EXPECT_EQ(b->y, 0);
    // The rest of the line is read on as the caption, and so on down the section.
    EXPECT_STREQ(b->caption, ",20,100,30");
    // The font scan fails on "Go" without consuming it, so "Go" becomes the function name.
    EXPECT_EQ(b->font_size, 0.0f);  // "Go" is no number: not set
    EXPECT_STREQ(b->function_name, "Go");
}

TEST_F(loader_test, back_img_loads_the_texture_and_a_missing_one_leaves_plain_fills) {
    SDL_Surface* image = make_surface(16, 8, 16);
    // The texture file is written to the working folder so that back_img can load it by its bare
    // name.
    ASSERT_EQ(SDL_SaveBMP(image, "wood.bmp"), 0);
    SDL_FreeSurface(image);
    // Menu [c] names a missing file and then the written one; the second key loads the image
    // despite the first one's failure.
    EXPECT_EQ(load("#MENU [a]\n#back_img wood.bmp\n#MENU [b]\n#back_img nothing.bmp\n"
                   "#MENU [c]\n#back_img nothing.bmp\n#back_img wood.bmp\n"),
              0);
    menu* a = gui_ctx().gui.get_menu(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->back_img, nullptr);
    EXPECT_EQ(a->back_img->w, 16);
    // The loaded image has the screen's bits per pixel, so it is converted to the screen format on
    // load.
    EXPECT_EQ(a->back_img->format->BitsPerPixel, engine_ctx().screen->format->BitsPerPixel);
    EXPECT_EQ(gui_ctx().gui.get_menu(1)->back_img, nullptr);
    EXPECT_NE(gui_ctx().gui.get_menu(2)->back_img, nullptr);
    // The failed load is reported on stderr, naming the file.
    EXPECT_NE(err.find("nothing.bmp"), std::string::npos);
    // Nothing of it goes to the log.
    EXPECT_EQ(log(),
              "new menu [a] ... pos [0]\n-----------------\n"
              "new menu [b] ... pos [1]\n-----------------\n"
              "new menu [c] ... pos [2]\n-----------------\n");
}

TEST_F(loader_test, numbers_read_and_log_with_a_point_in_a_comma_locale) {
    // A locale made for this test, so that it does not depend on the locales
    // the machine has installed: numbers as German writes them (a decimal
    // comma), every other category copied from POSIX or de_DE. With the plain
    // ASCII character map and no collation tables of its own, localedef
    // builds it in a fraction of a second (the whole de_DE.UTF-8 took seconds).
    const std::string dir = "locales";
    // A locale definition that gives LC_NUMERIC a comma decimal point and takes the other
    // categories from existing locales.
    std::string source =
        "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
        "END LC_NUMERIC\n";
    for (const char* category : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_TIME", "LC_MESSAGES"})
        source += std::string(category) + "\ncopy \"POSIX\"\nEND " + category + "\n";
    // POSIX has none of these.
    for (const char* category : {"LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                                 "LC_MEASUREMENT", "LC_IDENTIFICATION"})
        source += std::string(category) + "\ncopy \"de_DE\"\nEND " + category + "\n";
    write_file(dir + "/comma_locale", source);
    // localedef compiles the definition into locales/de_DE. Where localedef is missing or fails,
    // the test is skipped rather than failed.
    if (system(("localedef -i " + dir + "/comma_locale -f ANSI_X3.4-1968 " + dir +
                "/de_DE >/dev/null 2>&1")
                   .c_str()) != 0) {
        GTEST_SKIP() << "localedef cannot build the comma locale here";
    }
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // LOCPATH makes the C library look up locale names in this folder, so "de_DE" resolves to the
    // locale just built.
    setenv("LOCPATH", (std::string(cwd) + "/" + dir).c_str(), 1);
    if (!setlocale(LC_ALL, "de_DE"))
        GTEST_SKIP() << "the locale did not load";
    char probe[16];
    // The probe confirms that printf-style output in this locale really writes "0,5".
    snprintf(probe, sizeof probe, "%.1f", 0.5);
    const bool comma = std::string(probe) == "0,5";

    // The script is loaded while the comma locale is active, with decimal points in its numbers.
    const int result = load("#MENU m\n#line_color 0.5 0.25 1 1\n#LABEL l 1,2 x 12.5 0.5 1 1 1\n");
    // The C locale and the environment are restored before any assertion, because a failed ASSERT
    // returns from the test and would leave the comma locale active for the tests that follow.
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    ASSERT_TRUE(comma) << "the test locale should write a comma";

    EXPECT_EQ(result, 0);
    EXPECT_EQ(gui_ctx().gui.get_menu(0)->colors[menu::line_color].r, 0.5f);
    EXPECT_EQ(gui_ctx().gui.get_label(1)->font_size, 12.5f);
    // Both the values read and the log written use a point, so the loader's number handling does
    // not follow LC_NUMERIC.
    EXPECT_EQ(log(),
              "new menu m ... pos [0]\n-----------------\n"
              "-line color [0.500000,0.250000,1.000000,1.000000]\n"
              "\nlabel l ... pos [1]\n"
              "  position [1,2]\n"
              "  caption [x]\n"
              "  font_size [12.500000]\n"
              "  color [0.500000,1.000000,1.000000,1.000000]\n");
}

}  // namespace
