// The preview program from the outside, headless: usage errors, the menu to
// start with, the log's complaints on standard error, the loop function's
// line on standard output, and a close request ending it with status 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game_process.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

const char* const usage_line = "usage: vexalon-gui-preview <script> [menu]\n";

// A data folder with an empty catalogue and a tiny font, and `script` at `path`.
std::string data_folder(const std::string& path, const std::string& script) {
    std::string dir = test_scratch_dir();
    write_file(dir + "/datalist", "#\n#\n#\n");
    save_tiny_font(dir + "/gfx/font.bmp");
    if (!path.empty())
        write_file(dir + "/" + path, script);
    return dir;
}

const char* const two_menus =
    "#MENU [first]\n"
    "#function loop_first\n"
    "#MENU [second]\n"
    "#function loop_second\n";

TEST(preview_run, a_wrong_number_of_arguments_gives_the_usage_line_and_status_2) {
    const std::vector<std::vector<std::string>> wrong = {{}, {"a.gui", "[m]", "extra"}};
    for (const auto& args : wrong) {
        std::string dir = data_folder("", "");
        game_process preview(dir, {}, PREVIEW_BINARY, args);
        EXPECT_EQ(preview.wait_exit(), 2) << args.size() << " arguments";
        EXPECT_EQ(preview.err(), usage_line);
        EXPECT_EQ(preview.out(), "") << "nothing was started";
    }
}

TEST(preview_run, shows_the_named_menu_and_ends_with_status_0_when_closed) {
    const struct {
        std::vector<std::string> args;
        const char* loop_line;
    } cases[] = {
        {{"gui/two.gui"}, "loop_first(0, 0, 0, 0)\n"},
        {{"gui/two.gui", "[second]"}, "loop_second(0, 0, 0, 0)\n"},
        {{"gui/two.gui", "second"}, "loop_second(0, 0, 0, 0)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string dir = data_folder("gui/two.gui", two_menus);
        game_process preview(dir, {}, PREVIEW_BINARY, c.args);
        ASSERT_TRUE(preview.wait_for_output(false, c.loop_line)) << preview.out() << preview.err();
        preview.signal(SIGTERM);
        EXPECT_EQ(preview.wait_exit(), 0);
        // The seed line, then the loop function once, though it ran many passes.
        const std::string out = preview.out();
        EXPECT_TRUE(std::regex_search(out, std::regex("^Random seed -?[0-9]+\n"))) << out;
        EXPECT_EQ(out.substr(out.find('\n') + 1), c.loop_line);
        EXPECT_EQ(preview.err(), "");
        // The log went where the game writes it, in a folder made for it.
        EXPECT_NE(read_file(dir + "/LOGs/load-gui/two.gui.log").find("new menu [second]"),
                  std::string::npos);
    }
}

TEST(preview_run, the_complaints_of_the_load_log_go_to_standard_error) {
    std::string dir = data_folder("mods/broken.gui",
                                  "#MENU [m]\n"
                                  "#CHECK_BOX tick\n10,10,20,20\nTick\n12\nmissing.bmp\non_tick\n"
                                  "#BUTTON cut\n10,40,50,20\nCut\n");
    game_process preview(dir, {}, PREVIEW_BINARY, {"mods/broken.gui"});
    const std::string expected =
        "  check bitmap [missing.bmp] ... ERROR\n"
        "Error : Unexpected end of gui script!\n";
    ASSERT_TRUE(preview.wait_for_output(true, expected)) << preview.err();
    preview.signal(SIGTERM);
    EXPECT_EQ(preview.wait_exit(), 0);
    EXPECT_EQ(preview.err(), expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/LOGs/load-mods/broken.gui.log"));
}

TEST(preview_run, a_script_without_the_menu_to_show_ends_at_once) {
    const struct {
        std::vector<std::string> args;
        const char* script;
        int status;
        const char* message;
    } cases[] = {
        {{"gui/two.gui", "[third]"},
         two_menus,
         2,
         "vexalon-gui-preview: gui/two.gui has no menu [[third]]\n"},
        {{"gui/two.gui"},
         "#BUTTON b\n1,1,1,1\nB\n12\nf\n",
         1,
         "WARNING: This button isn't assigned to menu!!!\n"
         "vexalon-gui-preview: gui/two.gui has no menu to show\n"},
        {{"gui/none.gui"},
         two_menus,
         1,
         "ERROR: I can't open file [gui/none.gui]\n"
         "vexalon-gui-preview: gui/none.gui has no menu to show\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string dir = data_folder("gui/two.gui", c.script);
        // The log of an earlier run is not taken for this one's.
        write_file(dir + "/LOGs/load-gui/none.gui.log", "WARNING: from an earlier run\n");
        game_process preview(dir, {}, PREVIEW_BINARY, c.args);
        EXPECT_EQ(preview.wait_exit(), c.status);
        EXPECT_EQ(preview.err(), c.message);
    }
}

}  // namespace
