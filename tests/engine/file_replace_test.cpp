// Replacing a file through a temporary one: the new bytes arrive whole, and a
// failure at any step leaves the old file exactly as it was.
#include "engine/file_replace.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdl_fixture.h"

namespace {

// While set, every fsync of this test binary notes what it synced.
bool noting_syncs = false;
std::vector<std::string> synced;

}  // namespace

// Stands in for the C library's fsync in this whole test binary (the game's
// libraries link against it first) and passes every call on to the kernel,
// so a test can see which files and folders were synced, in order.
extern "C" int fsync(int fd) {
    if (noting_syncs) {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[PATH_MAX];
        const ssize_t length = readlink(link, target, sizeof target - 1);
        synced.push_back(length > 0 ? std::string(target, static_cast<size_t>(length)) : "?");
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// Names in the current folder.
std::set<std::string> folder_names() {
    std::set<std::string> names;
    DIR* dir = opendir(".");
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.insert(n);
    }
    closedir(dir);
    return names;
}

std::string stderr_of_replace(const char* path, const std::string& bytes, int* result) {
    return stderr_of([&] { *result = replace_file(path, bytes.data(), bytes.size()); });
}

class file_replace_test : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = std::make_unique<in_scratch_dir>(); }
    void TearDown() override { scratch_.reset(); }
    std::unique_ptr<in_scratch_dir> scratch_;
    const std::string old_bytes = std::string("old\0contents\r\n", 14);
};

TEST_F(file_replace_test, creates_and_replaces_whole_files_with_nothing_left_over) {
    const std::string bytes("new\0bytes", 9);
    int result = 0;
    EXPECT_EQ(stderr_of_replace("scores", bytes, &result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(read_file("scores"), bytes);

    write_file("other", old_bytes);
    EXPECT_EQ(replace_file("other", "x", 1), 1);
    EXPECT_EQ(read_file("other"), "x");
    EXPECT_EQ(replace_file("other", "", 0), 1);
    EXPECT_EQ(read_file("other"), "") << "an empty file is a file too";
    EXPECT_EQ(folder_names(), (std::set<std::string>{"scores", "other"}));

    struct stat st;
    ASSERT_EQ(stat("scores", &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the usual permissions, not the temporary's";
}

TEST_F(file_replace_test, the_folder_is_synced_after_the_rename) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    char here[PATH_MAX];
    ASSERT_NE(realpath(".", here), nullptr);
    const struct {
        const char* path;
        std::string folder;  // the one synced last
    } cases[] = {
        {"scores", here},
        {"sub/scores", std::string(here) + "/sub"},
        {"./sub/../scores", here},
    };
    for (const auto& c : cases) {
        synced.clear();
        noting_syncs = true;
        const int result = replace_file(c.path, "abc", 3);
        noting_syncs = false;
        EXPECT_EQ(result, 1) << c.path;
        // The temporary file first (its bytes), then the folder (its name).
        ASSERT_EQ(synced.size(), 2u) << c.path;
        EXPECT_EQ(synced[0].find(std::string(c.folder) + "/scores."), 0u) << synced[0];
        EXPECT_EQ(synced[1], c.folder) << c.path;
        EXPECT_EQ(read_file(c.path), "abc");
    }
}

TEST_F(file_replace_test, a_target_that_cannot_be_replaced_stays_and_is_reported) {
    // A folder in the file's place: the rename at the end fails.
    ASSERT_EQ(mkdir("scores", 0755), 0);
    write_file("scores/inside", old_bytes);
    int result = 1;
    EXPECT_EQ(stderr_of_replace("scores", "new", &result), "Error-scores wasn't found\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("scores/inside"), old_bytes);
    EXPECT_EQ(folder_names(), std::set<std::string>{"scores"}) << "the temporary file is gone";

    // A folder that does not exist: no temporary file can be made.
    EXPECT_EQ(stderr_of_replace("no/such/folder/scores", "new", &result),
              "Error-no/such/folder/scores wasn't found\n");
    EXPECT_EQ(result, 0);
}

TEST_F(file_replace_test, a_write_that_fails_leaves_the_old_file_byte_for_byte) {
    write_file("scores", old_bytes);
    // A file-size limit makes the write fail part way, like a full disk does;
    // it holds for root as well.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = 1;
    std::string err = stderr_of_replace("scores", std::string(240, 'n'), &result);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, saved_handler);

    EXPECT_EQ(err, "Error-scores wasn't found\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("scores"), old_bytes);
    EXPECT_EQ(folder_names(), std::set<std::string>{"scores"}) << "the temporary file is gone";
}

}  // namespace
