// The load log seen from the preview: its folder made below LOGs, and its
// complaints, and only those, copied out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "preview/script_log.h"
#include "sdl_fixture.h"

namespace fs = std::filesystem;

namespace {

// A complaint, as the expected copy shows, is a line starting with WARNING:, ERROR: or Error :, or
// ending in ... ERROR. A bracketed [ERROR] inside a line, a BUTTON WARNING: line or a ... Loaded
// line is left out.
TEST(script_log, the_complaints_of_the_loader_are_copied_and_nothing_else) {
    in_scratch_dir scratch;
    // The last line has no newline, yet its copy is given one.
    write_file("LOGs/load-x.gui.log",
               "new menu [ERROR] ... pos [0]\n"
               "-----------------\n"
               "-line color [1.000000,1.000000,1.000000,1.000000]\n"
               "WARNING: This button isn't assigned to menu!!!\n"
               "BUTTON WARNING: ... pos [1]\n"
               "  caption [ERROR]\n"
               "  on_click func. [ERROR:]\n"
               "\n"
               "CHECKBOX c ... pos [2]\n"
               "  check bitmap [gone.bmp] ... ERROR\n"
               "  image [pic.bmp] ... Loaded\n"
               "  arrow image [arrow.bmp] ... ERROR\n"
               "ERROR: I can't find free postion for new label!\n"
               "Error : Unexpected end of gui script!\n"
               "WARNING: This listbox isn't assigned to menu!!!");
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    // The result counts the lines copied: six of the fifteen written.
    EXPECT_EQ(report_log_problems("LOGs/load-x.gui.log", out), 6);
    // Writing left the position at the end, so it is rewound before the copy is read back.
    rewind(out);
    std::string copied;
    for (int c; (c = getc(out)) != EOF;)
        copied += static_cast<char>(c);
    fclose(out);
    EXPECT_EQ(copied,
              "WARNING: This button isn't assigned to menu!!!\n"
              "  check bitmap [gone.bmp] ... ERROR\n"
              "  arrow image [arrow.bmp] ... ERROR\n"
              "ERROR: I can't find free postion for new label!\n"
              "Error : Unexpected end of gui script!\n"
              "WARNING: This listbox isn't assigned to menu!!!\n");
}

TEST(script_log, a_missing_log_is_reported_as_unreadable) {
    in_scratch_dir scratch;
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    // A log that cannot be opened gives -1 and writes nothing, which the position still at 0
    // confirms.
    EXPECT_EQ(report_log_problems("LOGs/load-none.gui.log", out), -1);
    EXPECT_EQ(ftell(out), 0L);
    fclose(out);
}

// The folder is LOGs/load- joined to the script's own folder, or plain LOGs for a bare name.
// Because load- is glued to the first part, ../elsewhere and /tmp/abs stay below LOGs. a/../b
// gives LOGs/load-a/../b, which makes both load-a and LOGs/b. a/../.. climbs back to the scratch
// folder itself and is refused.
TEST(script_log, the_log_folder_is_made_below_logs_and_never_outside) {
    in_scratch_dir scratch;
    const struct {
        const char* script;
        bool made;
        const char* folder;  // the log's folder, relative to the scratch folder
    } cases[] = {
        {"plain.gui", true, "LOGs"},
        {"gui/main.gui", true, "LOGs/load-gui"},
        {"mods/deep/menu.gui", true, "LOGs/load-mods/deep"},
        {"../elsewhere/menu.gui", true, "LOGs/load-../elsewhere"},
        {"/tmp/abs/menu.gui", true, "LOGs/load-/tmp/abs"},
        {"a/../b/menu.gui", true, "LOGs/load-a"},
        {"a/../b/menu.gui", true, "LOGs/b"},
        {"a/../../menu.gui", false, ""},
        {"a/../../../up/menu.gui", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_log_folder(c.script), c.made) << c.script;
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(c.folder)) << c.script;
        }
    }
    // a/../../../up would have landed on ../up from the scratch folder; neither that nor up may
    // exist.
    EXPECT_FALSE(fs::exists("up"));
    EXPECT_FALSE(fs::exists("../up"));
    // A folder that is there already is fine.
    EXPECT_TRUE(make_log_folder("gui/main.gui"));
}

}  // namespace
