// Writing a finished record: the folder "replays" is made when missing, a
// link to a folder elsewhere is followed, and a name that cannot take the
// file (a plain file, a dangling link, a folder closed to writing) gets the
// one line "Error-<path> cannot be written" and no file, while the game goes
// on.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "replay/game_recorder.h"
#include "scripted_player.h"
#include "sdl_fixture.h"

namespace {

// How the case leaves the name "replays" before the write.
enum class folder_state {
    missing,
    folder,
    link_to_folder,
    plain_file,
    dangling_link,
    closed_folder
};

struct write_case {
    const char* what;
    folder_state state;
    int written;
};

const write_case write_cases[] = {
    {"no folder yet: made", folder_state::missing, 1},
    {"the folder of an earlier game", folder_state::folder, 1},
    {"a link to the player's folder elsewhere", folder_state::link_to_folder, 1},
    {"a plain file in the folder's place", folder_state::plain_file, 0},
    {"a link to a folder that is gone", folder_state::dangling_link, 0},
    {"a folder closed to writing", folder_state::closed_folder, 0},
};

// Sets the name up as the case says, in the current folder.
void prepare(folder_state state) {
    switch (state) {
        case folder_state::missing:
            break;
        case folder_state::folder:
            ASSERT_EQ(mkdir("replays", 0777), 0);
            write_file("replays/last.vxr", "an earlier game");
            break;
        case folder_state::link_to_folder:
            ASSERT_EQ(mkdir("elsewhere", 0777), 0);
            ASSERT_EQ(symlink("elsewhere", "replays"), 0);
            break;
        case folder_state::plain_file:
            write_file("replays", "not a folder");
            break;
        case folder_state::dangling_link:
            ASSERT_EQ(symlink("gone", "replays"), 0);
            break;
        case folder_state::closed_folder:
            ASSERT_EQ(mkdir("replays", 0555), 0);
            break;
    }
}

// On the forged data: the scripted player records a short game to write.
class replay_write_test : public forged_data_test {};

TEST_F(replay_write_test, the_folder_is_made_or_the_failure_named) {
    seeded_platform p;
    p.clock = 5000;
    srand(11);
    std::unique_ptr<game_scene> g(new game_scene);
    game_recorder recorder;
    recorder.start(*g, nullptr);
    play_scripted(p, recorder, *g, 120, play_style());
    recorder.finish(*g);
    g->clear();
    const std::vector<uint8_t>& bytes = recorder.finished_bytes();
    ASSERT_GT(bytes.size(), 40u);
    const std::string expected(bytes.begin(), bytes.end());

    for (const write_case& c : write_cases) {
        SCOPED_TRACE(c.what);
        // Root writes into a closed folder anyway: that row needs a user.
        if (c.state == folder_state::closed_folder && geteuid() == 0)
            continue;
        in_scratch_dir here;
        prepare(c.state);
        int result = -1;
        const std::string err = stderr_of([&] { result = recorder.write(last_replay_path); });
        EXPECT_EQ(result, c.written);
        if (c.written) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(read_file(last_replay_path), expected);
        } else {
            EXPECT_EQ(err, "Error-replays/last.vxr cannot be written\n");
            struct stat st;
            EXPECT_NE(lstat("replays/last.vxr", &st), 0) << "a file was made";
        }
        if (c.state == folder_state::link_to_folder) {
            EXPECT_EQ(read_file("elsewhere/last.vxr"), expected);
        }
        if (c.state == folder_state::closed_folder)
            chmod("replays", 0755);
    }
}

}  // namespace
