// The score shortcut: the e-mail prompt, the file byte for byte, the settings
// and the encoding of the typed values.
#include "score/score_shortcut.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "fake_platform.h"
#include "gfx/font.h"
#include "score/score_settings.h"
#include "sdl_fixture.h"
#include "test_font.h"

namespace {

// Name of the file write_score_shortcut writes in the scratch folder; the tests read it back, and
// one test puts a folder in its place so that the write fails.
const char shortcut[] = "The Best Players.url";

// Letters, digits and -._~ pass through, and every other byte becomes % and two upper-case hex
// digits: a space, '+', '%', 0x7f and control or high bytes alike, so "a+b" gives "a%2Bb" and
// "\xe8" gives "%E8".
TEST(percent_encode, keeps_unreserved_characters_and_encodes_every_other_byte) {
    struct encode_case {
        std::string text;
        std::string encoded;
    };
    const encode_case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"Ann Lee & co", "Ann%20Lee%20%26%20co"},
        {"a+b@x.org", "a%2Bb%40x.org"},
        {"?=#/%\x7f", "%3F%3D%23%2F%25%7F"},
        {"\xe8\x01", "%E8%01"},
    };
    for (const encode_case& c : cases)
        EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
}

// Each test runs in its own scratch folder, with both score settings set through the environment
// and a font built from make_uniform_font_image, so the prompt's drawing can be checked pixel by
// pixel.
class shortcut_test : public sdl_test {
protected:
    void SetUp() override {
        // The base SetUp runs before font_build, which writes into gfx_ctx().font.
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        // The last argument 1 overwrites any value from the shell running the tests; this secret
        // has 10 characters, the length the shortcut accepts.
        setenv("VEXALON_SCORE_URL", "https://test.example.net", 1);
        setenv("VEXALON_SCORE_SECRET", "SeCrEt-10!", 1);
        image = make_uniform_font_image(5, 9);
        font_build(gfx_ctx().font, image);
    }
    void TearDown() override {
        // TearDown undoes SetUp in reverse order: the font is cleared before its image is freed,
        // and the scratch folder goes last.
        font_build(gfx_ctx().font, nullptr);
        SDL_FreeSurface(image);
        unsetenv("VEXALON_SCORE_URL");
        unsetenv("VEXALON_SCORE_SECRET");
        scratch_.reset();
    }

    // Tests queue typed lines in it and set the random values that write_score_shortcut draws.
    fake_platform fake;
    SDL_Surface* image = nullptr;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(shortcut_test, a_new_best_score_asks_for_the_email_and_writes_the_file) {
    fake.type_line("a+b@x.org");
    fake.random_values = {2123456};  // R = 2123456 mod 1000000
    // The 20-byte buffer is passed with its size, but the NUL after the 12 characters of "Ann Lee
    // & co" ends the name.
    char name[20] = "Ann Lee & co";
    score_submission sent;
    // Only row 0 writes; it returns 1 and fills sent.
    EXPECT_EQ(write_score_shortcut(0, name, sizeof name, 4200, &sent), 1);
    // What it sent, for the best game's replay: the same values, no e-mail.
    EXPECT_EQ(sent.name, "Ann Lee & co");
    EXPECT_EQ(sent.score, 4200);
    // Only the last six digits of the drawn value, 123456, reach the URL and the check.
    EXPECT_EQ(sent.rand, 123456);
    EXPECT_EQ(sent.check, "6ef715a53f2f7007b883bd566e568521");
    // score_check gives the same digest from the name, score, rand and secret alone, so the e-mail
    // takes no part in the check.
    EXPECT_EQ(score_check("Ann Lee & co", 4200, 123456, "SeCrEt-10!"), sent.check);
    // The file has CRLF line ends and no break after "Modified=0"; the name and the e-mail are
    // percent-encoded in the URL, while the check is hex and stays as it is.
    EXPECT_EQ(
        read_file(shortcut),
        "[DEFAULT]\r\n"
        "BASEURL=https://test.example.net\r\n"
        "[InternetShortcut]\r\n"
        "URL=https://test.example.net/score.php?gid=76&player=Ann%20Lee%20%26%20co"
        "&score=4200&email=a%2Bb%40x.org&rand=123456"
        "&check=6ef715a53f2f7007b883bd566e568521\r\n"  // md5 of 76Ann Lee & co4200SeCrEt-10!123456
        "Modified=0");
    EXPECT_TRUE(fake.queue.empty()) << "the prompt took the typed line";

    // The prompt and the typed address, in white, over the screen.
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    // Each pair of pixels checks that the text starts exactly at its x: the first column is white
    // and the one to its left is still 0.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 252, 303), white)
        << "\"Write your e-mail:\" at (250, 300)";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 249, 303), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 202, 343), white) << "the address at (200, 340)";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 199, 343), 0u);
}

// Rows 1, 3, 9 and -1 return 0 silently and leave sent.check empty; a secret of 9 or 11 characters
// returns 0 with a message that gives its length but not its text.
TEST_F(shortcut_test, other_rows_and_a_secret_of_the_wrong_length_write_nothing) {
    fake.type_line("me@example.org");
    char name[20] = "abc";
    for (int row : {1, 3, 9, -1}) {
        score_submission sent;
        std::string err =
            stderr_of([&] { EXPECT_EQ(write_score_shortcut(row, name, 20, 120, &sent), 0); });
        EXPECT_EQ(err, "") << row;
        EXPECT_EQ(sent.check, "") << "nothing sent, nothing handed back";
    }
    for (const char* secret : {"123456789", "12345678901"}) {
        setenv("VEXALON_SCORE_SECRET", secret, 1);
        std::string err = stderr_of([&] { EXPECT_EQ(write_score_shortcut(0, name, 20, 120), 0); });
        EXPECT_EQ(err, "No score shortcut written: the check secret (VEXALON_SCORE_SECRET) has " +
                           std::to_string(strlen(secret)) +
                           " characters, the score server needs 10\n");
        EXPECT_EQ(err.find(secret), std::string::npos) << "the secret itself is not shown";
    }
    // None of the six calls wrote the file.
    EXPECT_EQ(read_file(shortcut), "");
    EXPECT_EQ(fake.queue.size(), 31u) << "no prompt ran: the line's pause and 30 key events wait";
}

// An empty typed line still writes the file with an empty email= value, and a name that fills all
// 20 bytes without a NUL is read only up to its size.
TEST_F(shortcut_test, an_empty_email_and_a_name_field_without_terminator) {
    fake.type_line("");
    fake.random_values = {815};
    // 20 name bytes with no NUL, and more text right behind them.
    struct {
        char name[20];
        char behind[8];
    } row;
    memcpy(row.name, "abcdefghijklmnopqrst", 20);
    memcpy(row.behind, "XXXXXXX", 8);
    EXPECT_EQ(write_score_shortcut(0, row.name, sizeof row.name, 120), 1);
    const std::string file = read_file(shortcut);
    // md5 of 76abcdefghijklmnopqrst120SeCrEt-10!815: all 20 name bytes, no more.
    const std::string check = "check=b82bd6e0d11427e2a555d9a15935a270";
    EXPECT_NE(file.find("&player=abcdefghijklmnopqrst&score=120&email=&rand=815&" + check +
                        "\r\nModified=0"),
              std::string::npos)
        << file;
}

TEST_F(shortcut_test, settings_fall_back_to_the_built_in_defaults) {
    // With the URL unset and the secret empty, both getters return the built-in defaults, so an
    // empty secret counts as unset.
    unsetenv("VEXALON_SCORE_URL");
    setenv("VEXALON_SCORE_SECRET", "", 1);
    EXPECT_STREQ(score_base_url(), VEXALON_SCORE_URL_DEFAULT);
    EXPECT_STREQ(score_secret(), VEXALON_SCORE_SECRET_DEFAULT);
    EXPECT_EQ(strlen(score_secret()), 10u) << "the built-in secret is usable";
    EXPECT_EQ(std::string(score_base_url()).substr(0, 8), "https://");
}

TEST_F(shortcut_test, a_shortcut_that_cannot_be_written_is_reported) {
    fake.type_line("x@y.z");
    // A folder named like the shortcut makes the file impossible to open; the call returns 0,
    // reports this on stderr and leaves the folder and its file untouched.
    write_file(std::string(shortcut) + "/keep", "kept");  // a folder in the file's place
    char name[20] = "abc";
    std::string err = stderr_of([&] { EXPECT_EQ(write_score_shortcut(0, name, 20, 5), 0); });
    EXPECT_EQ(err, "Error-The Best Players.url wasn't found\n");
    EXPECT_EQ(read_file(std::string(shortcut) + "/keep"), "kept");
}

}  // namespace
