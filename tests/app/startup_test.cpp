// The whole program from the outside: start-up with missing data, the seed
// line, exit statuses, and signals ending the main loop cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "game_process.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

// Hands the suffix to test_scratch_dir, so the tests that loop can give each run its own
// directory: the frame-rate test uses the setting's value and the burst test uses the run number.
std::string fresh_dir(const std::string& suffix = "") {
    return test_scratch_dir(suffix);
}

// regex_match must match the whole string, so standard output has to be exactly one seed line,
// such as "Random seed -42\n", and nothing more.
const std::regex seed_line_only("Random seed -?[0-9]+\n");

// With an empty directory, the catalogue complaint and then each splash image's complaint must all
// reach standard error. The kestrune2002 message is the last of them, so every test here waits for
// it before treating the main loop as running.
TEST(startup, every_data_file_missing_still_reaches_the_main_loop) {
    std::string dir = fresh_dir();
    game_process game(dir);
    ASSERT_TRUE(game.wait_for_output(true, "Billboard 'gfx/kestrune2002.bmp' not found"))
        << game.err();
    std::string err = game.err();
    size_t catalogue = err.find("Error-datalist wasn't found\n");
    size_t first = err.find(
        "Couldn't load image gfx/Tolmen.bmp\n"
        "Tolmen Error: Billboard 'gfx/Tolmen.bmp' not found\n");
    size_t second = err.find(
        "Couldn't load image gfx/kestrune2002.bmp\n"
        "Tolmen Error: Billboard 'gfx/kestrune2002.bmp' not found\n");
    EXPECT_NE(catalogue, std::string::npos) << err;
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_NE(second, std::string::npos) << err;
    // These order checks only mean something when the three checks above pass: a missing message
    // gives npos, which compares greater than any position that was found.
    EXPECT_LT(catalogue, first);
    EXPECT_LT(first, second);

    // A termination request must close the main loop, so the process exits with status 0 instead
    // of being killed by the signal.
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_TRUE(std::regex_match(game.out(), seed_line_only)) << game.out();
}

// The value 120 lies outside 30 to 90, so its warning must be the very first text on standard
// error, and only once. The value 45 is accepted, so the variable's name must not show up at all.
TEST(startup, a_refused_frame_rate_setting_is_named_once_before_the_window_opens) {
    const std::string refusal =
        "WARNING: VEXALON_FPS=[120] is not a whole number from 30 to 90; running at 60 passes a "
        "second\n";
    for (const char* value : {"120", "45"}) {
        std::string dir = fresh_dir(value);
        game_process game(dir, {std::string("VEXALON_FPS=") + value});
        ASSERT_TRUE(game.wait_for_output(true, "Billboard 'gfx/kestrune2002.bmp' not found"))
            << game.err();
        const std::string err = game.err();
        const size_t found = err.find(refusal);
        if (std::string(value) == "120") {
            EXPECT_EQ(found, 0u) << "the first line: " << err;
            // Searching again from one past the first hit finds a second copy of the warning if
            // one was printed.
            EXPECT_EQ(err.find(refusal, found + 1), std::string::npos) << "said once: " << err;
        } else {
            EXPECT_EQ(err.find("VEXALON_FPS"), std::string::npos) << err;
        }
        game.signal(SIGTERM);
        EXPECT_EQ(game.wait_exit(), 0);
    }
}

TEST(startup, interrupt_ends_the_loop_with_status_zero) {
    std::string dir = fresh_dir();
    // A datalist of only "#" lines plus a font image lets start-up get further than in the first
    // test. With the font present, the seed is still the only line on standard output.
    write_file(dir + "/datalist", "#\n#\n#\n");
    save_tiny_font(dir + "/gfx/font.bmp");
    game_process game(dir);
    ASSERT_TRUE(game.wait_for_output(true, "Billboard 'gfx/kestrune2002.bmp' not found"));
    game.signal(SIGINT);
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_TRUE(std::regex_match(game.out(), seed_line_only))
        << "with the font there, the seed is the only line on standard output: " << game.out();
}

TEST(startup, without_an_audio_device_one_message_then_a_silent_game) {
    std::string dir = fresh_dir();
    write_file(dir + "/datalist", "#\n#\ns.wav\n#\n");
    save_tiny_font(dir + "/gfx/font.bmp");
    save_wav(dir + "/s.wav");
    // A driver name that does not exist makes opening the audio device fail, while video still
    // starts.
    game_process game(dir, {"SDL_AUDIODRIVER=no_such_driver"});
    ASSERT_TRUE(game.wait_for_output(true, "Billboard 'gfx/kestrune2002.bmp' not found"))
        << game.err();
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(), 0);
    std::string err = game.err();
    // rfind from position 0 can only match at the start, so this checks that the mixer complaint
    // is the first line; the next check searches from 1 to rule out a second one.
    EXPECT_EQ(err.rfind("Mix_OpenAudio: ", 0), 0u) << "the first line: " << err;
    EXPECT_EQ(err.find("Mix_OpenAudio: ", 1), std::string::npos) << "only once: " << err;
    EXPECT_NE(err.find("\nsound s.wav wasn't found\n"), std::string::npos)
        << "the closed mixer refuses the sound: " << err;
    EXPECT_TRUE(std::regex_match(game.out(), seed_line_only)) << game.out();
}

// A termination request becomes a close request of the main loop. Whenever
// one arrives, even inside the loop's own event polling or during shutdown,
// the game must neither hang nor die of it: it ends with status 0.
TEST(startup, a_burst_of_termination_requests_ends_with_status_zero) {
    // Three runs give the burst of signals more chances to land at different moments, including
    // inside event polling and during shutdown.
    for (int run = 0; run < 3; ++run) {
        std::string dir = fresh_dir("." + std::to_string(run));
        write_file(dir + "/datalist", "#\n#\n#\n");
        save_tiny_font(dir + "/gfx/font.bmp");
        game_process game(dir);
        ASSERT_TRUE(game.wait_for_output(true, "Billboard 'gfx/kestrune2002.bmp' not found"));
        for (int i = 0; i < 200; ++i) {
            // Even values of i send SIGTERM and odd ones SIGINT, 0.5 ms apart: 200 requests in
            // about 0.1 s.
            game.signal(i % 2 ? SIGINT : SIGTERM);
            usleep(500);
        }
        EXPECT_EQ(game.wait_exit(), 0) << "run " << run;
    }
}

// A termination request during the first splash screen ends both splash
// screens (16 seconds without input) and then the program, at once and with
// status 0; a close request there would be dropped, a signal is not.
TEST(startup, termination_during_the_first_splash_ends_the_program) {
    std::string dir = fresh_dir();
    write_file(dir + "/datalist", "#\n#\n#\n");
    save_tiny_font(dir + "/gfx/font.bmp");
    // Both splash images exist, so no Billboard line appears, and the test waits for the script's
    // error instead.
    save_bmp(dir + "/gfx/Tolmen.bmp", 64, 48, 200, 0, 0);
    save_bmp(dir + "/gfx/kestrune2002.bmp", 64, 48, 0, 200, 0);
    game_process game(dir);
    // The script's complaint comes right before the splash screens.
    ASSERT_TRUE(game.wait_for_output(true, "ERROR: I can't open file [gui/main.gui]"))
        << game.err();
    // The 300 ms pause puts the signal inside the first splash screen.
    usleep(300 * 1000);
    game.signal(SIGTERM);
    EXPECT_EQ(game.wait_exit(4000), 0) << "within 4 of the 16 seconds that the splashes last";
    EXPECT_TRUE(std::regex_match(game.out(), seed_line_only)) << game.out();
    EXPECT_EQ(game.err().find("Billboard"), std::string::npos) << "both images were there";
}

TEST(startup, missing_font_image_ends_with_status_one) {
    std::string dir = fresh_dir();
    write_file(dir + "/datalist", "#\n#\n#\n");
    game_process game(dir);
    // With no gfx/font.bmp, the seed is still printed, then the font line, and the exit status is
    // 1.
    EXPECT_EQ(game.wait_exit(), 1);
    EXPECT_TRUE(std::regex_match(
        game.out(), std::regex("Random seed -?[0-9]+\nThe font has not been loaded!\n")))
        << game.out();
}

TEST(startup, no_video_ends_with_status_one) {
    std::string dir = fresh_dir();
    game_process game(dir, {"SDL_VIDEODRIVER=no_such_driver"});
    EXPECT_EQ(game.wait_exit(), 1);
    // The first text on standard error must start with "Problem: ", and standard output stays
    // empty because the run stops before the seed line.
    EXPECT_EQ(game.err().rfind("Problem: ", 0), 0u) << game.err();
    EXPECT_EQ(game.out(), "") << "it stops before the seed is drawn";
}

}  // namespace
