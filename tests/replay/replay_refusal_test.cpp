// Files the reader refuses, each with its one reason: wrong kind of file,
// another format, cut short anywhere, or bytes that no writer makes; and
// files of another version or other game data, which the program refuses.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay/replay_cli.h"
#include "replay/replay_encoder.h"
#include "replay/replay_origin.h"
#include "replay/replay_reader.h"

namespace {

// A small sound file: a start record and three frames.
std::vector<uint8_t> small_replay(replay_header header = replay_header()) {
    if (header.build_version.empty())
        header.build_version = "1.0.0";
    replay_encoder encoder;
    SDL_Event none;
    memset(&none, 0, sizeof none);
    uint8_t keys[SDLK_LAST] = {};
    for (int pass = 0; pass < 4; ++pass) {
        encoder.begin_pass(none);
        encoder.note_ticks(1000 + 16 * pass);
        keys[SDLK_w] = pass > 1;
        encoder.note_keys(keys);
        encoder.note_mouse(300 + pass, 200, pass == 2 ? 1 : 0);
        encoder.end_pass();
    }
    return encoder.file_bytes(header);
}

std::string refusal(const std::vector<uint8_t>& bytes) {
    replay_file file;
    std::string why;
    const int ok = parse_replay(bytes.data(), bytes.size(), file, why);
    return ok ? "accepted" : why;
}

// Offset of the pass stream in small_replay's file (version "1.0.0").
const size_t stream_at = 4 + 2 + 8 + 1 + 5 + 4 + 3 * 4 + 4 + 4 + 8;

TEST(replay_refusal, the_small_file_itself_is_accepted) {
    EXPECT_EQ(refusal(small_replay()), "accepted");
    replay_file file;
    std::string why;
    const std::vector<uint8_t> bytes = small_replay();
    ASSERT_EQ(parse_replay(bytes.data(), bytes.size(), file, why), 1);
    EXPECT_EQ(file.stream_offset, stream_at);
    EXPECT_EQ(file.header.passes, 3u);
}

TEST(replay_refusal, every_cut_is_named_by_where_the_file_ends) {
    const std::vector<uint8_t> whole = small_replay();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        const std::string why = refusal(part);
        if (cut < 4)
            EXPECT_EQ(why, "not a Vexalon replay") << cut;
        else if (cut < stream_at)
            EXPECT_EQ(why, "truncated at byte " + std::to_string(cut)) << cut;
        else
            EXPECT_EQ(why.rfind("truncated at byte " + std::to_string(cut), 0), 0u)
                << cut << ": " << why;
    }
}

// One byte of a sound file replaced; the reason names the fault and where.
struct patch_case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;  // written from `at` on, replacing
    bool cut_after;              // the file ends after the patch
    const char* reason;
};

TEST(replay_refusal, a_table_of_corrupt_files) {
    const size_t pass0 = stream_at;
    const patch_case cases[] = {
        {"another magic", 0, {'V', 'X', 'R', 'Q'}, false, "not a Vexalon replay"},
        {"a later format", 4, {3, 0}, false, "format version 3, this build reads 1 to 2"},
        {"format version 0", 4, {0, 0}, false, "format version 0, this build reads 1 to 2"},
        {"a build version of no bytes",
         14,
         {0},
         false,
         "corrupt at byte 14: a build version of 0 or more than 64 bytes"},
        {"a build version too long",
         14,
         {65},
         false,
         "corrupt at byte 14: a build version of 0 or more than 64 bytes"},
        {"more passes than bytes",
         40,
         {0xff, 0xff, 0xff, 0x7f},
         false,
         "truncated at byte {size}: 2147483647 passes cannot fit"},
        {"an event of no SDL type",
         pass0,
         {1, 40},
         false,
         "corrupt at byte 53: an event type beyond SDL's"},
        {"a key beyond SDL's keys",
         pass0,
         {1, SDL_KEYDOWN, 0, 1, 0, 0xc4, 0x02},
         false,
         "corrupt at byte 57: a key beyond SDL's keys"},
        {"a number wider than 64 bits",
         pass0,
         {4, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
         false,
         "corrupt at byte 53: a number wider than 64 bits"},
        {"fewer than no tick readings",
         pass0,
         {4, 1},
         false,
         "corrupt at byte 53: a count of tick readings below 0 or too large"},
        {"more runs than bytes",
         pass0,
         {2, 0x7f},
         false,
         "corrupt at byte 53: more runs than the file holds"},
        {"a run of no calls",
         pass0,
         {2, 1, 1, 0},
         false,
         "corrupt at byte 55: an empty run of calls"},
        {"tick readings in the shape",
         pass0,
         {2, 1, 1 << 4},
         false,
         "corrupt at byte 54: tick readings among the other calls"},
        {"a pass of too many calls",
         pass0,
         {2, 1, 1, 0x81, 0x80, 0x80, 0x08},
         false,
         "corrupt at byte 55: a pass of too many calls"},
        {"more changes than calls",
         pass0,
         {2 | 2 << 3, 1, 1 | 1 << 4},
         false,
         "corrupt at byte 54: more changes than calls"},
        {"a change past its pass",
         pass0,
         {2 | 1 << 3, 1, 1 | 1 << 4, 1 | 1 << 4},
         false,
         "corrupt at byte 55: a change past its pass"},
        {"a mouse change of no fields",
         pass0,
         {2 | 1 << 3, 1, 2 | 1 << 4, 2, 0},
         false,
         "corrupt at byte 56: a mouse change of no known fields"},
        {"a key change of no keys",
         pass0,
         {2 | 1 << 3, 1, 1 | 1 << 4, 1, 0},
         false,
         "corrupt at byte 56: a key change of no keys"},
        {"a key change past the keys",
         pass0,
         {2 | 1 << 3, 1, 1 | 1 << 4, 1, 1, 0xc3, 0x02},
         false,
         "corrupt at byte 57: a key beyond SDL's keys"},
        {"a change of a kind the pass lacks",
         pass0,
         {2 | 1 << 3, 1, 1 | 1 << 4, 5},
         false,
         "corrupt at byte 55: a change past its pass"},
        {"a call of no known kind in the shape",
         pass0,
         {2, 1, 9 | 1 << 4},
         false,
         "corrupt at byte 54: a call of no known kind"},
        {"a change of no known kind",
         pass0,
         {2 | 1 << 3, 1, 1 | 1 << 4, 12},
         false,
         "corrupt at byte 55: a call of no known kind"},
        {"a gamepad change of no fields",
         pass0,
         {2 | 1 << 3, 1, 8 | 1 << 4, 8, 0},
         false,
         "corrupt at byte 56: a gamepad change of no known fields"},
        {"a gamepad change of unknown fields",
         pass0,
         {2 | 1 << 3, 1, 8 | 1 << 4, 8, 9},
         false,
         "corrupt at byte 56: a gamepad change of no known fields"},
        // 1.5 and a NaN as floats' bits, lowest byte first.
        {"a walk beyond the stick's reach",
         pass0,
         {2 | 1 << 3, 1, 8 | 1 << 4, 8, 1, 0, 0, 0xc0, 0x3f},
         false,
         "corrupt at byte 57: a stick's walk beyond -1 to 1"},
        {"a walk that is no number",
         pass0,
         {2 | 1 << 3, 1, 8 | 1 << 4, 8, 2, 0, 0, 0xc0, 0x7f},
         false,
         "corrupt at byte 57: a stick's walk beyond -1 to 1"},
        {"the record cut after a patch",
         pass0,
         {2 | 1 << 3, 1, 2 | 1 << 4, 2, 1},
         true,
         "truncated at byte 57"},
        {"bytes after the last pass",
         0,
         {},
         false,
         "corrupt at byte {size}: 1 bytes after the last pass"},
    };
    for (const patch_case& c : cases) {
        std::vector<uint8_t> bytes = small_replay();
        if (c.bytes.empty()) {
            bytes.push_back(0);
        } else {
            if (c.at + c.bytes.size() > bytes.size())
                bytes.resize(c.at + c.bytes.size());
            memcpy(&bytes[c.at], c.bytes.data(), c.bytes.size());
            if (c.cut_after)
                bytes.resize(c.at + c.bytes.size());
        }
        std::string reason = c.reason;
        const size_t at = reason.find("{size}");
        if (at != std::string::npos)
            reason.replace(at, 6, std::to_string(small_replay().size()));
        EXPECT_EQ(refusal(bytes), reason) << c.name;
    }
}

TEST(replay_refusal, files_that_cannot_be_read_say_why) {
    replay_file file;
    std::string why;
    EXPECT_EQ(load_replay("no-such.vxr", file, why), 0);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(load_replay(".", file, why), 0);
    EXPECT_EQ(why, "not a regular file");

    const std::vector<uint8_t> bytes = small_replay();
    FILE* out = fopen("sound.vxr", "wb");
    ASSERT_TRUE(out);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    EXPECT_EQ(load_replay("sound.vxr", file, why), 1) << why;
    EXPECT_EQ(file.bytes, bytes);
    remove("sound.vxr");
}

// What the program checks before it replays: a file of this version,
// recorded on the game data of the working folder. Each refusal is one line
// naming the file and what differs.
TEST(replay_refusal, another_version_or_other_data_is_named) {
    struct origin_case {
        const char* name;
        std::string version;
        bool same_data;
        std::string reason;  // the line on standard error; empty: accepted
    };
    const std::string here = replay_build_version();
    const origin_case cases[] = {
        {"this version, this data", here, true, ""},
        {"an older version", "0.9.0", true,
         "replay: origin.vxr: recorded with version 0.9.0, this is " + here + "\n"},
        {"a longer version", here + ".1", true,
         "replay: origin.vxr: recorded with version " + here + ".1, this is " + here + "\n"},
        {"other data", here, false, "replay: origin.vxr: recorded on other game data (data hash "},
    };
    for (const origin_case& c : cases) {
        replay_header header;
        header.build_version = c.version;
        header.data_hash = game_data_hash() ^ (c.same_data ? 0 : 0x100);
        const std::vector<uint8_t> bytes = small_replay(header);
        FILE* out = fopen("origin.vxr", "wb");
        ASSERT_TRUE(out);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
        replay_file file;
        testing::internal::CaptureStderr();
        const int ok = open_checked_replay("origin.vxr", file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.reason.empty() ? 1 : 0) << c.name;
        EXPECT_EQ(said.substr(0, c.reason.size()), c.reason) << c.name;
        if (c.reason.empty())
            EXPECT_EQ(said, "") << c.name;
        else
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name;
        remove("origin.vxr");
    }
}

}  // namespace
