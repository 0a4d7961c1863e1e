// The settings file: every key read and refused as it should be, bad lines
// reported in one line each without costing the good ones, the size and line
// limits, a missing file, an unwritable folder, and a save read back whole.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/settings_screen.h"
#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/frame_reader.h"
#include "engine/game_window.h"
#include "fake_platform.h"
#include "sdl_fixture.h"

namespace {

// Parses `text`, returning what went to the error stream.
std::string parse(const std::string& text, game_settings& s, int* refused = nullptr) {
    // open_memstream collects the error output in memory. The buffer and size can be read only
    // after fclose, and the buffer is then freed here. The returned count is the number of refused
    // lines.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* errors = open_memstream(&buffer, &size);
    const int n = parse_settings(text.data(), text.size(), "test", s, errors);
    fclose(errors);
    std::string said(buffer, size);
    free(buffer);
    if (refused)
        *refused = n;
    return said;
}

// Equal when both settings write the same text, so every field that settings_text writes is
// compared.
bool same(const game_settings& a, const game_settings& b) {
    return settings_text(a) == settings_text(b);
}

struct file_case {
    const char* name;
    std::string text;
    // How many lines parse_settings should refuse, which is also the number of error lines
    // expected.
    int refused;
    // What changes from the defaults, as a settings text of its own.
    std::string expected_changes;
    const char* message;  // a part of the errors ("" when none)
};
void PrintTo(const file_case& c, std::ostream* os) {
    *os << c.name;
}
class settings_file : public ::testing::TestWithParam<file_case> {};

TEST_P(settings_file, reads_what_it_can_and_reports_the_rest) {
    const file_case& c = GetParam();
    game_settings s;
    int refused = -1;
    const std::string said = parse(c.text, s, &refused);
    EXPECT_EQ(refused, c.refused) << said;
    game_settings expected;
    // The expected settings come from parsing the changes into the defaults, and that text must
    // parse without a word of error.
    std::string quiet = parse(c.expected_changes, expected);
    ASSERT_EQ(quiet, "");
    EXPECT_EQ(settings_text(s), settings_text(expected));
    if (c.message[0] == '\0') {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // One line a refused line.
        int lines = 0;
        for (char ch : said)
            lines += ch == '\n';
        EXPECT_EQ(lines, c.refused) << said;
    }
}

// Traced rules: spaces, tabs and a trailing \r are stripped; for a repeated key the later line
// wins; a refused line leaves the default and the next line is still read; keys match case
// exactly. Volumes take 0 to 100, fullscreen 0 or 1; window_size refuses 0 and 5 but takes 2, 3
// and auto; places refuse 0 and 256; pause_key refuses 27. The explicit length 32 keeps the zero
// byte inside the string, where a C string would end.
INSTANTIATE_TEST_SUITE_P(
    cases, settings_file,
    ::testing::Values(
        file_case{"empty", "", 0, "", ""},
        file_case{"comments_and_blank_lines", "# a comment\n\n   \n\t# another\n", 0, "", ""},
        file_case{"every_key",
                  "sound_volume = 40\nmusic_volume=0\nfullscreen = 1\nwindow_size = auto\n"
                  "walk_up = 111\nwalk_left = 113\nwalk_down = 116\nwalk_right = 114\n"
                  "pause_key = 32\n",
                  0,
                  "sound_volume = 40\nmusic_volume=0\nfullscreen = 1\nwindow_size = auto\n"
                  "walk_up = 111\nwalk_left = 113\nwalk_down = 116\nwalk_right = 114\n"
                  "pause_key = 32\n",
                  ""},
        file_case{"spaces_tabs_and_crlf", "\t sound_volume\t=\t7 \r\n", 0, "sound_volume=7", ""},
        file_case{"later_line_wins", "window_size = 2\nwindow_size = 3\n", 0, "window_size=3", ""},
        file_case{"unknown_key", "volume = 3\nfullscreen = 1\n", 1, "fullscreen=1",
                  "line 1: unknown setting [volume]"},
        file_case{"no_equals", "fullscreen\nmusic_volume = 5\n", 1, "music_volume=5",
                  "line 1: no \"key = value\""},
        file_case{"volume_too_high", "sound_volume = 101\n", 1, "", "bad value [101]"},
        file_case{"volume_negative", "music_volume = -1\n", 1, "", "bad value [-1]"},
        file_case{"volume_not_a_number", "music_volume = loud\n", 1, "", "bad value [loud]"},
        file_case{"volume_trailing_junk", "music_volume = 5x\n", 1, "", "bad value [5x]"},
        file_case{"volume_empty", "music_volume =\n", 1, "", "bad value []"},
        file_case{"volume_huge", "sound_volume = 99999999999999999999\n", 1, "", "bad value"},
        file_case{"fullscreen_two", "fullscreen = 2\n", 1, "", "bad value [2] for fullscreen"},
        file_case{"size_zero", "window_size = 0\n", 1, "", "bad value [0] for window_size"},
        file_case{"size_five", "window_size = 5\n", 1, "", "bad value [5]"},
        file_case{"place_zero", "walk_up = 0\n", 1, "", "bad value [0] for walk_up"},
        file_case{"place_256", "walk_left = 256\n", 1, "", "bad value [256]"},
        file_case{"pause_escape", "pause_key = 27\n", 1, "", "bad value [27] for pause_key"},
        file_case{"key_case_matters", "Fullscreen = 1\n", 1, "", "unknown setting [Fullscreen]"},
        file_case{"zero_byte", std::string("fullscreen = 1\0\nmusic_volume = 9\n", 32), 1,
                  "music_volume = 9", "line 1: a zero byte"},
        file_case{"long_line", "music_volume = 3\n" + std::string(300, 'x') + "\nfullscreen = 1", 1,
                  "music_volume = 3\nfullscreen = 1", "line 2: longer than 200"},
        file_case{"last_line_without_end", "fullscreen = 1", 0, "fullscreen=1", ""}),
    case_name());

// Sound at 0, music at 63, auto scale and the places all differ from the defaults, so the last
// check proves the round trip carried real changes.
TEST(settings_text, reads_back_as_the_same_settings) {
    game_settings s;
    s.sound_volume = 0;
    s.music_volume = 63;
    s.fullscreen = 1;
    s.window_scale = window_scale_auto;
    s.walk_places[walk_slot_up] = 111;
    s.walk_places[walk_slot_right] = 114;
    s.pause_key = SDLK_SPACE;
    game_settings back;
    EXPECT_EQ(parse(settings_text(s), back), "");
    EXPECT_TRUE(same(s, back)) << settings_text(back);
    EXPECT_FALSE(same(game_settings(), back)) << "the case differs from the defaults";
}

class settings_files : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = std::make_unique<in_scratch_dir>(); }
    void TearDown() override { scratch_.reset(); }
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(settings_files, a_missing_file_keeps_the_defaults_quietly) {
    game_settings s;
    s.music_volume = 12;
    // A missing file returns 0, prints nothing and leaves the value set beforehand.
    const std::string said = stderr_of([&] { EXPECT_EQ(load_settings("nothing", s, stderr), 0); });
    EXPECT_EQ(said, "");
    EXPECT_EQ(s.music_volume, 12);
}

TEST_F(settings_files, saved_into_new_folders_and_loaded_back) {
    game_settings s;
    s.music_volume = 0;
    s.fullscreen = 1;
    // The missing folders config and config/vexalon are made by the save.
    ASSERT_EQ(save_settings("config/vexalon/settings", s), 1);
    game_settings back;
    const std::string said =
        stderr_of([&] { EXPECT_EQ(load_settings("config/vexalon/settings", back, stderr), 1); });
    EXPECT_EQ(said, "");
    EXPECT_TRUE(same(s, back));
}

TEST_F(settings_files, an_unwritable_folder_is_reported_and_the_old_file_kept) {
    // A file where the folder must go: no folder can be made there.
    write_file("config", "not a folder");
    game_settings s;
    std::string said =
        stderr_of([&] { EXPECT_EQ(save_settings("config/vexalon/settings", s), 0); });
    EXPECT_NE(said.find("cannot make the folder of config/vexalon/settings"), std::string::npos)
        << said;
    EXPECT_EQ(read_file("config"), "not a folder");

    // The file's place taken by a folder: the replacement fails, the folder stays.
    write_file("taken/settings/inside", "old");
    said = stderr_of([&] { EXPECT_EQ(save_settings("taken/settings", s), 0); });
    EXPECT_EQ(said, "Error-taken/settings wasn't found\n");
    EXPECT_EQ(read_file("taken/settings/inside"), "old");
}

TEST_F(settings_files, a_file_past_the_limit_is_refused_whole) {
    std::string text = "music_volume = 1\n";
    // The text is 17 bytes plus the limit, one line past it. Even the valid first line is refused,
    // so music_volume keeps its default, volume_highest.
    text += std::string(settings_file_limit, '#');
    write_file("big", text);
    game_settings s;
    const std::string said = stderr_of([&] { EXPECT_EQ(load_settings("big", s, stderr), 0); });
    EXPECT_EQ(said, "settings: big is larger than 64 KiB, using the defaults\n");
    EXPECT_EQ(s.music_volume, volume_highest);

    // At the limit exactly it is read.
    write_file("at_limit", text.substr(0, settings_file_limit));
    EXPECT_EQ(load_settings("at_limit", s, stderr), 1);
    EXPECT_EQ(s.music_volume, 1);
}

TEST_F(settings_files, a_folder_in_the_files_place_is_reported) {
    // "folder" exists, but as a folder, so it cannot be read as the settings file.
    write_file("folder/inside", "x");
    game_settings s;
    const std::string said = stderr_of([&] { EXPECT_EQ(load_settings("folder", s, stderr), 0); });
    EXPECT_NE(said.find("settings: folder cannot be read"), std::string::npos) << said;
}

struct path_case {
    const char* name;
    const char* config_home;  // null: unset
    const char* home;
    const char* expected;
};
void PrintTo(const path_case& c, std::ostream* os) {
    *os << c.name;
}
class settings_place : public ::testing::TestWithParam<path_case> {};

TEST_P(settings_place, follows_xdg_config_home_then_home) {
    const path_case& c = GetParam();
    // Copied into strings before anything is changed, because setenv may invalidate the pointers
    // getenv returned; the copies are put back before the check so the next case starts from the
    // process's own environment.
    const char* old_config = getenv("XDG_CONFIG_HOME");
    const char* old_home = getenv("HOME");
    const std::string keep_config = old_config ? old_config : "";
    const std::string keep_home = old_home ? old_home : "";
    if (c.config_home)
        setenv("XDG_CONFIG_HOME", c.config_home, 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (c.home)
        setenv("HOME", c.home, 1);
    else
        unsetenv("HOME");
    const std::string got = settings_path();
    if (old_config)
        setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (old_home)
        setenv("HOME", keep_home.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(got, c.expected);
}

// XDG_CONFIG_HOME is used only when it is set, non-empty and absolute; otherwise HOME/.config is
// used; with neither set the path is empty.
INSTANTIATE_TEST_SUITE_P(
    cases, settings_place,
    ::testing::Values(
        path_case{"xdg", "/x/conf", "/home/a", "/x/conf/vexalon/settings"},
        path_case{"home", nullptr, "/home/a", "/home/a/.config/vexalon/settings"},
        path_case{"relative_xdg_ignored", "conf", "/home/a", "/home/a/.config/vexalon/settings"},
        path_case{"empty_xdg_ignored", "", "/home/a", "/home/a/.config/vexalon/settings"},
        path_case{"nothing", nullptr, nullptr, ""}),
    case_name());

}  // namespace

namespace {

struct volume_case {
    const char* name;
    // Sound and music volume on the settings' 0 to 100 scale; the two mixer fields are what the
    // fake should have received.
    int sound;
    int music;
    int sound_mixer;
    int music_mixer;
};
void PrintTo(const volume_case& c, std::ostream* os) {
    *os << c.name;
}
class settings_in_force : public ::testing::TestWithParam<volume_case> {};

// The volumes reach the mixer in its own scale, the keys the engine's tables.
TEST_P(settings_in_force, volumes_and_keys) {
    const volume_case& c = GetParam();
    // The fake records the volumes passed to the mixer.
    fake_platform fake;
    const int old_audio = engine_ctx().audio_ok;
    // Set so apply_settings treats the mixer as present; the old value is put back at the end.
    engine_ctx().audio_ok = 1;
    game_settings s;
    s.sound_volume = c.sound;
    s.music_volume = c.music;
    s.walk_places[walk_slot_up] = 111;
    s.pause_key = SDLK_SPACE;
    apply_settings(s);
    EXPECT_EQ(fake.channels_volume, c.sound_mixer);
    EXPECT_EQ(fake.music_volume, c.music_mixer);
    EXPECT_EQ(walking_keys().bound(walk_slot_up), 111);
    // walk_left was not set, so it keeps its default place.
    EXPECT_EQ(walking_keys().bound(walk_slot_left), place_of_a);
    EXPECT_EQ(pause_key(), SDLK_SPACE);

    // Without a mixer no mixer call is made; the keys still change.
    fake.channels_volume = -1;
    fake.music_volume = -1;
    engine_ctx().audio_ok = 0;
    apply_settings(game_settings());
    EXPECT_EQ(fake.channels_volume, -1);
    EXPECT_EQ(fake.music_volume, -1);
    // Applying the defaults puts the walking key and the pause key back.
    EXPECT_EQ(walking_keys().bound(walk_slot_up), place_of_w);
    EXPECT_EQ(pause_key(), SDLK_p);
    engine_ctx().audio_ok = old_audio;
}

// Every expected value fits volume * 128 / 100 rounded down: 50 gives 64, and 99 gives 126.72, so
// 126.
INSTANTIATE_TEST_SUITE_P(cases, settings_in_force,
                         ::testing::Values(volume_case{"full", 100, 100, 128, 128},
                                           volume_case{"silent", 0, 0, 0, 0},
                                           volume_case{"half_and_quarter", 50, 25, 64, 32},
                                           volume_case{"one", 1, 99, 1, 126}),
                         case_name());

}  // namespace
