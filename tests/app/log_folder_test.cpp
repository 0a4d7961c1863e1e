// The script's load log folder at start-up: a data folder without LOGs gets
// it made, and one where it cannot be made still gets its menus, with one
// line saying why there is no log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup.h"
#include "gui/gui_context.h"
#include "gui_fixture.h"

namespace {

// A one-menu script with a single button; the last line names the function that button is bound
// to, which the second test checks is found.
const char* const main_script =
    "#MENU [main_menu]\n"
    "#function loop_main\n"
    "#BUTTON bt_quit\n"
    "270,400,100,25\n"
    "Quit\n"
    "12\n"
    "bt_quit\n";

// The load log written for gui/main.gui sits in a folder two levels deep, so both LOGs and
// LOGs/load-gui have to exist before it can be written.
const char* const log_path = "LOGs/load-gui/main.gui.log";

class log_folder_test : public gui_test {
protected:
    void SetUp() override {
        gui_test::SetUp();
        // No "scores" here: the table's rows stay as they are.
        scratch_ = std::make_unique<in_scratch_dir>();
        write_file("gui/main.gui", main_script);
    }
    void TearDown() override {
        scratch_.reset();
        gui_test::TearDown();
    }

    std::unique_ptr<in_scratch_dir> scratch_;
};

// False both when the path is missing and when it is a plain file, so a file named like the folder
// does not pass.
bool is_folder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

TEST_F(log_folder_test, a_data_folder_without_logs_gets_its_log_folder_and_its_menus) {
    const struct {
        const char* name;
        const char* logs_folder;  // made before start-up; null: none
    } cases[] = {
        {"no LOGs", nullptr},
        {"an empty LOGs", "LOGs"},
        {"LOGs/load-gui there already", "LOGs/load-gui"},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared GUI and no LOGs at all, so menus and folders left by the
        // previous case cannot make it pass.
        gui_ctx().gui.gui_clear();
        std::filesystem::remove_all("LOGs");
        if (c.logs_folder)
            write_file(std::string(c.logs_folder) + "/.keep", "");
        const std::string err = stderr_of([] { load_scores_and_gui(); });
        // No message may mention LOGs in any case: a folder that is already there, at either
        // level, is not an error.
        EXPECT_EQ(err.find("LOGs"), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(is_folder("LOGs/load-gui")) << c.name;
        // Position 0, not just "found", means the log begins with the line for the first menu.
        EXPECT_EQ(read_file(log_path).find("new menu [main_menu] ... pos [0]\n"), 0u) << c.name;
        EXPECT_EQ(show_first_screen(), 1) << c.name;
        ASSERT_NE(gui_ctx().gui.find_menu("[main_menu]"), nullptr);
        EXPECT_EQ(gui_ctx().gui.find_menu("[main_menu]")->visible, 1) << c.name;
    }
}

TEST_F(log_folder_test, a_log_folder_that_cannot_be_made_is_named_and_the_menus_still_come) {
    // A plain file named LOGs makes creating LOGs/load-gui fail with "Not a directory", the reason
    // the warning quotes.
    write_file("LOGs", "a file where the folder should be");
    const std::string err = stderr_of([] { load_scores_and_gui(); });
    EXPECT_NE(err.find("WARNING: I can't make the folder [LOGs/load-gui] for the load log of "
                       "gui/main.gui (Not a directory)\n"
                       "ERROR: I can't create log-file [LOGs/load-gui/main.gui.log]\n"),
              std::string::npos)
        << err;
    // The file standing in the folder's place is left with its contents as they were.
    EXPECT_EQ(read_file("LOGs"), "a file where the folder should be");
    EXPECT_EQ(show_first_screen(), 1);
    ASSERT_NE(gui_ctx().gui.find_menu("[main_menu]"), nullptr);
    EXPECT_EQ(gui_ctx().gui.find_menu("[main_menu]")->visible, 1);
    // Binding still happens although the load log could not be written.
    ASSERT_NE(gui_ctx().gui.get_button(1), nullptr);
    EXPECT_NE(gui_ctx().gui.get_button(1)->bound_function, nullptr) << "bt_quit is bound";
}

}  // namespace
