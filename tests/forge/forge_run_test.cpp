// Running the forge itself: the same bytes on every run, and a clear failure
// when it cannot write.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>

#include "data_files.h"
#include "sdl_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the forge with `argument`; returns its exit status and its stderr. The
// tests of this binary run in parallel in one folder, so each keeps its
// stderr in a folder named after itself.
int run_forge(const std::string& argument, std::string* err) {
    std::string err_file =
        scratch_dir(std::string("forge_stderr_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
        "/stderr";
    std::string command =
        std::string("'") + FORGE_BINARY + "' " + argument + " 2>'" + err_file + "'";
    int status = system(command.c_str());
    *err = read_file(err_file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> files_below(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
        }
    }
    return files;
}

TEST(forge_run_test, two_runs_write_identical_files) {
    std::string a = scratch_dir("forge_a");
    std::string b = scratch_dir("forge_b");
    std::string err;
    ASSERT_EQ(run_forge("'" + a + "'", &err), 0) << err;
    ASSERT_EQ(run_forge("'" + b + "'", &err), 0) << err;
    EXPECT_EQ(err, "") << "a good run is silent";
    std::map<std::string, std::string> first = files_below(a);
    std::map<std::string, std::string> second = files_below(b);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GE(first.size(), 30u);
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(second[name] == bytes) << name << " differs between runs";
    }
    // The script loader needs its log directory; the forge makes it.
    EXPECT_TRUE(fs::is_directory(a + "/LOGs/load-gui"));
    // Every file the catalogue names is there.
    catalogue_listing listing = read_catalogue(a + "/datalist");
    for (const catalogue_line& line : listing.images)
        EXPECT_TRUE(first.count(line.file)) << line.file;
    for (const catalogue_line& line : listing.sounds)
        EXPECT_TRUE(first.count(line.file)) << line.file;
    // And so is every file that the game and the script preview ask for by name.
    for (const char* file :
         {"gfx/font.bmp", "gfx/Tolmen.bmp", "gfx/kestrune2002.bmp", "english.txt", "arrow.bmp",
          "gui/main.gui", "gui/widgets.gui", "gui/check.bmp", "gui/dish.bmp"}) {
        EXPECT_TRUE(first.count(file)) << file;
    }
}

TEST(forge_run_test, fails_with_a_message_when_it_cannot_write) {
    std::string dir = scratch_dir("forge_blocked");
    write_file(dir + "/plain_file", "not a directory");
    std::string err;
    EXPECT_EQ(run_forge("'" + dir + "/plain_file/data'", &err), 1);
    EXPECT_NE(err.find("forge: cannot create"), std::string::npos) << err;

    EXPECT_EQ(run_forge("", &err), 2);
    EXPECT_NE(err.find("usage: forge"), std::string::npos) << err;
}

}  // namespace
