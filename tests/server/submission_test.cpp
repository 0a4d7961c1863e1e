// The submission decoder and checks against what the game's own shortcut
// writer produces: its percent-encoding and its MD5.
#include "server/submission.h"

#include <gtest/gtest.h>

#include "score/md5.h"
#include "score/score_shortcut.h"
#include "server_test_support.h"

namespace {

const std::string secret = "T3st&Sec#9";

TEST(percent_decode_test, decodes_escapes_plus_and_plain_bytes_and_refuses_broken_escapes) {
    struct case_row {
        const char* text;
        bool ok;
        const char* decoded;
    };
    const case_row cases[] = {
        {"abc", true, "abc"},
        {"Kim%20%26%20Jo", true, "Kim & Jo"},
        {"a+b", true, "a b"},
        {"%2B%2b", true, "++"},
        {"%7F%41", true,
         "\x7f"
         "A"},
        {"", true, ""},
        {"%", false, ""},
        {"%4", false, ""},
        {"ab%G1", false, ""},
        {"%%41", false, ""},
        {"x%2", false, ""},
    };
    for (const case_row& row : cases) {
        std::string out;
        EXPECT_EQ(percent_decode(row.text, out), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(out, row.decoded) << row.text;
        }
    }
}

TEST(submission_check_test, is_the_games_md5_of_id_name_score_secret_and_rand) {
    // The layout of the check input: 76, the name, the score, the secret, rand.
    EXPECT_EQ(submission_check("abc", 120, secret, 815),
              std::string(md5_hex("76abc120T3st&Sec#9815")));
    EXPECT_NE(submission_check("abc", 120, secret, 815), submission_check("abc", 120, secret, 816));
}

TEST(read_submission_test, takes_what_the_game_writes_for_every_typeable_character) {
    // Every code the name entry accepts, in names of up to 19 characters,
    // encoded by the game's own writer, comes back as typed.
    for (int first = 32; first <= 127; first += 19) {
        std::string name;
        for (int c = first; c < first + 19 && c <= 127; ++c)
            name += static_cast<char>(c);
        const std::string email = "x+" + name.substr(0, 5) + "@example.net";
        const std::string query = game_query(name, 4560, email, 999999, secret);
        const submission_result result = read_submission(query, secret);
        ASSERT_TRUE(result.ok) << query << ": " << result.reason;
        EXPECT_EQ(result.value.player, name);
        EXPECT_EQ(result.value.score, 4560);
        EXPECT_EQ(result.value.email, email);
        EXPECT_EQ(result.value.rand, 999999);
    }
    // The extremes: one-character name, empty e-mail, rand 0, the largest
    // multiple of 10 below 2^31.
    const submission_result result =
        read_submission(game_query("Q", 2147483640, "", 0, secret), secret);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.value.score, 2147483640);
    EXPECT_EQ(result.value.email, "");
    EXPECT_EQ(result.value.rand, 0);
}

TEST(read_submission_test, the_secret_must_be_the_servers) {
    const submission_result result =
        read_submission(game_query("Ann", 100, "", 5, "Other12345"), secret);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.field, submission_field::check);
    EXPECT_NE(result.reason.find("does not match"), std::string::npos) << result.reason;
}

// A query with one field changed; the check value is made over the fields as
// they stand (so only the field itself is wrong), unless `keep_check`.
struct refusal_row {
    const char* what;
    std::string query;
    submission_field field;
    const char* words;  // part of the reason
};

std::string good_check(const std::string& name, const std::string& score, const std::string& rand) {
    return md5_hex(("76" + name + score + secret + rand).c_str());
}

std::string query_of(const std::string& gid, const std::string& player, const std::string& score,
                     const std::string& email, const std::string& rand) {
    std::string decoded_player;
    percent_decode(player, decoded_player);
    return "gid=" + gid + "&player=" + player + "&score=" + score + "&email=" + email +
           "&rand=" + rand + "&check=" + good_check(decoded_player, score, rand);
}

TEST(read_submission_test, every_wrong_field_is_named_with_its_reason) {
    const std::string long_email(100, 'e');
    const std::string ok_check = good_check("Ann", "100", "5");
    const refusal_row rows[] = {
        {"gid", query_of("77", "Ann", "100", "", "5"), submission_field::gid, "76"},
        {"gid empty", query_of("", "Ann", "100", "", "5"), submission_field::gid, "76"},
        {"empty name", query_of("76", "", "100", "", "5"), submission_field::player, "1 to 19"},
        {"20 bytes", query_of("76", std::string(20, 'n'), "100", "", "5"), submission_field::player,
         "1 to 19"},
        {"tab in name", query_of("76", "A%09n", "100", "", "5"), submission_field::player,
         "accepts"},
        {"byte 200", query_of("76", "A%C8", "100", "", "5"), submission_field::player, "accepts"},
        {"score 0", query_of("76", "Ann", "0", "", "5"), submission_field::score, "positive"},
        {"score 15", query_of("76", "Ann", "15", "", "5"), submission_field::score, "multiple"},
        {"score -10", query_of("76", "Ann", "-10", "", "5"), submission_field::score, "digits"},
        {"score 2^31", query_of("76", "Ann", "2147483650", "", "5"), submission_field::score,
         "2147483647"},
        {"score 0100", query_of("76", "Ann", "0100", "", "5"), submission_field::score, "digits"},
        {"score text", query_of("76", "Ann", "1e3", "", "5"), submission_field::score, "digits"},
        {"long e-mail", query_of("76", "Ann", "100", long_email, "5"), submission_field::email,
         "99"},
        {"e-mail with a line feed", query_of("76", "Ann", "100", "a%0Ab", "5"),
         submission_field::email, "accepts"},
        {"rand 1000000", query_of("76", "Ann", "100", "", "1000000"), submission_field::rand,
         "999999"},
        {"rand empty", query_of("76", "Ann", "100", "", ""), submission_field::rand, "999999"},
        {"rand 07", query_of("76", "Ann", "100", "", "07"), submission_field::rand, "999999"},
        {"check upper case",
         "gid=76&player=Ann&score=100&email=&rand=5&check=" +
             [&] {
                 std::string upper = ok_check;
                 for (char& c : upper)
                     c = static_cast<char>(toupper(c));
                 return upper;
             }(),
         submission_field::check, "32 lower-case"},
        {"check short", "gid=76&player=Ann&score=100&email=&rand=5&check=abc",
         submission_field::check, "32 lower-case"},
        {"changed score", "gid=76&player=Ann&score=110&email=&rand=5&check=" + ok_check,
         submission_field::check, "does not match"},
        {"missing email", "gid=76&player=Ann&score=100&rand=5&check=" + ok_check,
         submission_field::email, "missing"},
        {"missing check", "gid=76&player=Ann&score=100&email=&rand=5", submission_field::check,
         "missing"},
        {"empty query", "", submission_field::gid, "missing"},
        {"score twice", "gid=76&player=Ann&score=100&score=100&email=&rand=5&check=" + ok_check,
         submission_field::score, "twice"},
        {"broken escape", "gid=76&player=An%2&score=100&email=&rand=5&check=" + ok_check,
         submission_field::player, "%-escape"},
        {"huge query", "gid=76&x=" + std::string(3000, 'x'), submission_field::query, "too long"},
    };
    for (const refusal_row& row : rows) {
        const submission_result result = read_submission(row.query, secret);
        EXPECT_FALSE(result.ok) << row.what;
        EXPECT_EQ(result.field, row.field) << row.what << ": " << result.reason;
        EXPECT_NE(result.reason.find(row.words), std::string::npos)
            << row.what << ": " << result.reason;
    }
}

TEST(read_submission_test, unknown_keys_and_empty_pairs_are_passed_over) {
    const std::string query = "utm=1&&" + game_query("Ann", 100, "", 5, secret) + "&x";
    const submission_result result = read_submission(query, secret);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.value.player, "Ann");
}

}  // namespace
