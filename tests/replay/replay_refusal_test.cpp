// What the program refuses before it replays a game, each with one line: a
// file of an older format, a game longer than a verification may take, a
// file it cannot read, and a game of other rules or other game data. The
// build version a file names is information only.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules_version.h"
#include "replay/record_coding.h"
#include "replay/replay_cli.h"
#include "replay/replay_origin.h"
#include "replay/replay_run.h"
#include "replay/vxr_file.h"

namespace {

// A sound file: the start record and three frames, under `header`.
std::vector<uint8_t> small_replay(vxr_header header) {
    record_encoder records;
    frame_input in;
    for (int pass = 0; pass < 4; ++pass) {
        in.clock = 1000 + 16 * pass;
        in.pointer_x = static_cast<int16_t>(300 + pass);
        in.walk_keys = pass > 1 ? walk_up : 0;
        records.put(in);
    }
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_EQ(vxr_file_bytes(header, records, bytes, why), 1) << why;
    return bytes;
}

vxr_header this_builds_header() {
    vxr_header header;
    header.rules_version = game_rules_version;
    header.build_version = replay_build_version();
    header.data_hash = game_data_hash();
    return header;
}

void write_file(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* out = fopen(path, "wb");
    ASSERT_TRUE(out);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
}

// What open_checked_replay says of `bytes` written to "origin.vxr": its
// status and the line on standard error.
std::string checked(const std::vector<uint8_t>& bytes, int& ok) {
    write_file("origin.vxr", bytes);
    replay_file file;
    testing::internal::CaptureStderr();
    ok = open_checked_replay("origin.vxr", file);
    const std::string said = testing::internal::GetCapturedStderr();
    remove("origin.vxr");
    return said;
}

// What the program checks before it replays: a game of these rules,
// recorded on the game data of the working folder. Each refusal is one line
// naming the file and what differs.
TEST(replay_refusal, other_rules_or_other_data_are_named_another_build_is_not) {
    struct origin_case {
        const char* name;
        std::string build;
        uint32_t rules;
        bool same_data;
        std::string reason;  // the line's start on standard error; empty: accepted
    };
    const std::string here = replay_build_version();
    const std::string rules = std::to_string(game_rules_version);
    const std::string later = std::to_string(game_rules_version + 1);
    const origin_case cases[] = {
        {"this build, these rules, this data", here, game_rules_version, true, ""},
        {"another build, these rules", "0.9.0", game_rules_version, true, ""},
        {"later rules", here, game_rules_version + 1, true,
         "replay: origin.vxr: played under rules version " + later + ", this build plays " + rules +
             " (version " + here + " recorded it, this is " + here + ")\n"},
        {"other data", here, game_rules_version, false,
         "replay: origin.vxr: recorded on other game data (data hash "},
    };
    for (const origin_case& c : cases) {
        vxr_header header = this_builds_header();
        header.build_version = c.build;
        header.rules_version = c.rules;
        header.data_hash ^= c.same_data ? 0 : 0x100;
        int ok = 0;
        const std::string said = checked(small_replay(header), ok);
        EXPECT_EQ(ok, c.reason.empty() ? 1 : 0) << c.name;
        EXPECT_EQ(said.substr(0, c.reason.size()), c.reason) << c.name;
        if (c.reason.empty())
            EXPECT_EQ(said, "") << c.name;
        else
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name;
    }
}

// Files of the two formats before this one logged the calls of the code:
// they are refused by name, whatever follows their version.
TEST(replay_refusal, an_older_format_is_refused_with_its_line) {
    for (uint8_t version = 1; version <= 2; ++version) {
        std::vector<uint8_t> bytes = {'V', 'X', 'R', 'P', version, 0};
        bytes.resize(200, 0x5a);
        int ok = 1;
        const std::string said = checked(bytes, ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(said, "replay: origin.vxr: format version " + std::to_string(version) +
                            ", an older replay format this build no longer plays\n");
    }
}

// A header that promises more passes than a verification may play is refused
// at once, before a record is read; one at the limit is read on (and found
// short here).
TEST(replay_refusal, a_game_longer_than_the_pass_limit_is_refused_at_once) {
    vxr_header header = this_builds_header();
    std::vector<uint8_t> bytes = small_replay(header);
    size_t records_at = 0;
    std::string why;
    ASSERT_EQ(open_vxr(bytes.data(), bytes.size(), header, records_at, why), 1) << why;
    const std::vector<uint8_t> records(bytes.begin() + static_cast<long>(records_at), bytes.end());
    const struct {
        uint32_t passes;
        std::string why;
    } cases[] = {
        {replay_most_passes + 1u, "a game of " + std::to_string(replay_most_passes + 1) +
                                      " passes, over the limit of " +
                                      std::to_string(static_cast<int>(replay_most_passes))},
        {0xffffffffu, "a game of 4294967295 passes, over the limit of " +
                          std::to_string(static_cast<int>(replay_most_passes))},
        {replay_most_passes, "truncated"},
        {3, ""},
    };
    for (const auto& c : cases) {
        header.passes = c.passes;
        std::vector<uint8_t> file;
        put_vxr_header(file, header);
        file.insert(file.end(), records.begin(), records.end());
        replay_file replay;
        const int ok = parse_replay(file.data(), file.size(), replay, why);
        EXPECT_EQ(ok, c.why.empty() ? 1 : 0) << c.passes;
        if (!ok) {
            EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.passes;
        }
    }
}

TEST(replay_refusal, files_that_cannot_be_read_say_why) {
    replay_file file;
    std::string why;
    EXPECT_EQ(load_replay("no-such.vxr", file, why), 0);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(load_replay(".", file, why), 0);
    EXPECT_EQ(why, "not a regular file");

    const std::vector<uint8_t> bytes = small_replay(this_builds_header());
    write_file("sound.vxr", bytes);
    EXPECT_EQ(load_replay("sound.vxr", file, why), 1) << why;
    EXPECT_EQ(file.bytes, bytes);
    EXPECT_EQ(file.header.passes, 3u);
    remove("sound.vxr");
}

}  // namespace
