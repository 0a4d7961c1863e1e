// The submission decoder and checks against what the game's own shortcut
// writer produces: its percent-encoding and its MD5; the submission line a
// replay carries, and the verifier's answer around it.
#include "server/submission.h"

#include <gtest/gtest.h>

#include "score/md5.h"
#include "score/score_shortcut.h"
#include "server/replay_check.h"
#include "server_test_support.h"

namespace {

// The secret holds '&' and '#', so the expected MD5 input below only matches if the secret is
// hashed as raw bytes, with no escaping.
const std::string secret = "T3st&Sec#9";

// Each row gives the input, whether decoding succeeds and, if it does, the bytes it must yield.
// '+' becomes a space, hex digits are read in either case, and any '%' not followed by two hex
// digits fails the whole decode.
TEST(percent_decode_test, decodes_escapes_plus_and_plain_bytes_and_refuses_broken_escapes) {
    struct case_row {
        const char* text;
        bool ok;
        const char* decoded;
    };
    // Example: "%%41" fails because the first '%' is followed by "%4", which is not two hex
    // digits; the second '%' is never read as a literal.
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
    // On a refused input the output string is not compared, so this test leaves open what
    // percent_decode writes there on failure.
    for (const case_row& row : cases) {
        std::string out;
        EXPECT_EQ(percent_decode(row.text, out), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(out, row.decoded) << row.text;
        }
    }
}

// Example: name "abc", score 120 and rand 815 give the MD5 input "76abc120T3st&Sec#9815". The
// numbers are written in decimal and all parts are joined with no separators.
TEST(submission_check_test, is_the_games_md5_of_id_name_score_secret_and_rand) {
    // The layout of the check input: 76, the name, the score, the secret, rand.
    EXPECT_EQ(submission_check("abc", 120, secret, 815),
              std::string(md5_hex("76abc120T3st&Sec#9815")));
    // Changing only rand from 815 to 816 changes the check, so rand really feeds the hash.
    EXPECT_NE(submission_check("abc", 120, secret, 815), submission_check("abc", 120, secret, 816));
}

// The loop starts names at 32, 51, 70, 89, 108 and 127. That covers 32..50, 51..69, 70..88,
// 89..107 and 108..126, and last the one-byte name 127, so every code from 32 to 127 appears once.
TEST(read_submission_test, takes_what_the_game_writes_for_every_typeable_character) {
    // Every code the name entry accepts, in names of up to 19 characters,
    // encoded by the game's own writer, comes back as typed.
    for (int first = 32; first <= 127; first += 19) {
        std::string name;
        for (int c = first; c < first + 19 && c <= 127; ++c)
            name += static_cast<char>(c);
        // The e-mail starts with "x+" and carries the name's first five characters, so the round
        // trip must keep a literal plus instead of turning it into a space.
        const std::string email = "x+" + name.substr(0, 5) + "@example.net";
        const std::string query = game_query(name, 4560, email, 999999, secret);
        const submission_result result = read_submission(query, secret);
        // ASSERT stops at the first name that fails and prints the query and the refusal reason.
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
    // 2147483640 is 2^31 minus 8, so the score reader must hold values up to the signed 32-bit
    // limit without overflowing.
    EXPECT_EQ(result.value.score, 2147483640);
    EXPECT_EQ(result.value.email, "");
    EXPECT_EQ(result.value.rand, 0);
}

TEST(read_submission_test, the_secret_must_be_the_servers) {
    const submission_result result =
        read_submission(game_query("Ann", 100, "", 5, "Other12345"), secret);
    // A check made with another secret is blamed on the check field itself, not on any of the
    // fields it covers.
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.field, submission_field::check);
    EXPECT_NE(result.reason.find("does not match"), std::string::npos) << result.reason;
}

// A query with one field changed; the check value is made over the fields as
// they stand (so only the field itself is wrong), unless `keep_check`.
struct refusal_row {
    // A label printed with any failure so the failing row can be found.
    const char* what;
    std::string query;
    submission_field field;
    const char* words;  // part of the reason
};

// Score and rand are hashed as the text written in the query, so odd forms such as "0100" or "-10"
// still get a matching check. That row then fails on its own field, not on the check.
std::string good_check(const std::string& name, const std::string& score, const std::string& rand) {
    return md5_hex(("76" + name + score + secret + rand).c_str());
}

// Only the player is percent-decoded before hashing, because the check covers the decoded name.
// Score and rand go into the hash as they are written. The keys always come out in the order gid,
// player, score, email, rand, check.
std::string query_of(const std::string& gid, const std::string& player, const std::string& score,
                     const std::string& email, const std::string& rand) {
    std::string decoded_player;
    percent_decode(player, decoded_player);
    return "gid=" + gid + "&player=" + player + "&score=" + score + "&email=" + email +
           "&rand=" + rand + "&check=" + good_check(decoded_player, score, rand);
}

// Each row must be refused with a given field blamed and a given phrase in the reason.
TEST(read_submission_test, every_wrong_field_is_named_with_its_reason) {
    // 100 bytes is one past the 99 that the long e-mail row's reason names.
    const std::string long_email(100, 'e');
    // Rows that write their query by hand reuse the check for Ann, 100 and 5. Editing score to 110
    // therefore leaves a check that no longer matches.
    const std::string ok_check = good_check("Ann", "100", "5");
    // "score 2^31" is a multiple of 10 yet above 2147483647, so it fails on range. "0100" and "07"
    // show that a leading zero is refused. "empty query" blames gid, the first field looked for.
    // "huge query" is refused as a whole query, not per field.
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
                 // The same digest in upper case is still refused, so the check must be exactly 32
                 // lower-case hex characters.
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
    // All three expectations are tested for every row, so a refusal for the wrong reason fails as
    // well.
    for (const refusal_row& row : rows) {
        const submission_result result = read_submission(row.query, secret);
        EXPECT_FALSE(result.ok) << row.what;
        EXPECT_EQ(result.field, row.field) << row.what << ": " << result.reason;
        EXPECT_NE(result.reason.find(row.words), std::string::npos)
            << row.what << ": " << result.reason;
    }
}

TEST(read_submission_test, unknown_keys_and_empty_pairs_are_passed_over) {
    // "utm=1" is an unknown key, "&&" leaves an empty pair, and the trailing "x" has no '='. None
    // of them stops the game's own fields from being read.
    const std::string query = "utm=1&&" + game_query("Ann", 100, "", 5, secret) + "&x";
    const submission_result result = read_submission(query, secret);
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.value.player, "Ann");
}

// This uses the same name sweep as the query test, but through the replay's line, which carries no
// e-mail.
TEST(read_replay_submission_test, takes_the_line_the_game_writes_for_every_typeable_name) {
    for (int first = 32; first <= 127; first += 19) {
        std::string name;
        for (int c = first; c < first + 19 && c <= 127; ++c)
            name += static_cast<char>(c);
        const submission_result result =
            read_replay_submission(replay_submission(name, 4560, 999999, secret), secret);
        ASSERT_TRUE(result.ok) << name << ": " << result.reason;
        EXPECT_EQ(result.value.player, name);
        EXPECT_EQ(result.value.score, 4560);
        EXPECT_EQ(result.value.rand, 999999);
        // The check is kept as read from the line and must equal a freshly computed one.
        EXPECT_EQ(result.value.check, submission_check(name, 4560, secret, 999999));
        // With no e-mail key in a replay line, the e-mail comes back empty.
        EXPECT_EQ(result.value.email, "");
    }
}

// The replay line is stricter than a query: keys must come in the order player, score, rand,
// check, nothing may follow check, and there is no e-mail key.
TEST(read_replay_submission_test, every_wrong_line_is_refused_with_its_field) {
    const std::string check = submission_check("Ann", 100, secret, 5);
    const std::string good = replay_submission("Ann", 100, 5, secret);
    // "e-mail inside" blames rand because the key found where rand belongs is email. "name past
    // the entry" decodes to two bytes above 127. "too long" appends 3000 bytes and is refused on
    // length, as the whole line.
    const refusal_row rows[] = {
        {"other secret", replay_submission("Ann", 100, 5, "Other12345"), submission_field::check,
         "does not match"},
        {"keys out of order", "score=100&player=Ann&rand=5&check=" + check,
         submission_field::player, "out of its place"},
        {"no check", "player=Ann&score=100&rand=5", submission_field::check, "missing"},
        {"more after check", good + "&email=x", submission_field::query, "past check"},
        {"e-mail inside", "player=Ann&score=100&email=&rand=5&check=" + check,
         submission_field::rand, "out of its place"},
        {"empty name", "player=&score=100&rand=5&check=" + check, submission_field::player,
         "1 to 19"},
        {"score not a multiple of 10", "player=Ann&score=105&rand=5&check=" + check,
         submission_field::score, "multiple of 10"},
        {"signed rand", "player=Ann&score=100&rand=-5&check=" + check, submission_field::rand,
         "from 0 to 999999"},
        {"upper-case check", "player=Ann&score=100&rand=5&check=" + std::string(32, 'A'),
         submission_field::check, "32 lower-case"},
        {"broken escape", "player=A%4&score=100&rand=5&check=" + check, submission_field::player,
         "broken %-escape"},
        {"name past the entry", "player=A%C3%A9&score=100&rand=5&check=" + check,
         submission_field::player, "characters the game's name entry accepts"},
        {"empty line", "", submission_field::player, "missing"},
        {"too long", good + std::string(3000, 'x'), submission_field::query, "too long"},
    };
    // As in the query table, field and reason phrase are both checked for every row.
    for (const refusal_row& row : rows) {
        const submission_result result = read_replay_submission(row.query, secret);
        EXPECT_FALSE(result.ok) << row.what;
        EXPECT_EQ(result.field, row.field) << row.what << ": " << result.reason;
        EXPECT_NE(result.reason.find(row.words), std::string::npos)
            << row.what << ": " << result.reason;
    }
}

// The first line must read "score N, passes M, state hash …". A nonzero status with "differs" is
// taken, but status 0 with "differs" is refused. At most one more line may follow: "submission "
// with non-empty text, with or without a final newline. A blank, extra or other line refuses the
// whole output.
TEST(verifier_output_test, the_first_line_and_at_most_a_submission_line) {
    struct row {
        const char* output;
        int status;
        bool ok;
        int64_t score;
        const char* submission;
    };
    const row rows[] = {
        {"score 820, passes 2400, state hash matches\n", 0, true, 820, ""},
        {"score 820, passes 2400, state hash matches", 0, true, 820, ""},
        {"score 820, passes 2400, state hash matches\nsubmission player=A&score=820\n", 0, true,
         820, "player=A&score=820"},
        {"score 820, passes 2400, state hash matches\nsubmission player=A", 0, true, 820,
         "player=A"},
        {"score 30, passes 9, state hash differs\nsubmission x=1\n", 1, true, 30, "x=1"},
        {"score 820, passes 2400, state hash matches\nsubmission \n", 0, false, 0, ""},
        {"score 820, passes 2400, state hash matches\nsubmission a\nmore\n", 0, false, 0, ""},
        {"score 820, passes 2400, state hash matches\nother line\n", 0, false, 0, ""},
        {"score 820, passes 2400, state hash matches\n\nsubmission a\n", 0, false, 0, ""},
        {"score 820, passes 2400, state hash differs\n", 0, false, 0, ""},
        {"all fine\n", 0, false, 0, ""},
    };
    for (const row& r : rows) {
        verify_outcome outcome;
        // The outcome's score and submission are only compared when the line is accepted.
        EXPECT_EQ(read_verifier_line(r.output, r.status, outcome), r.ok) << r.output;
        if (r.ok) {
            EXPECT_EQ(outcome.score, r.score) << r.output;
            EXPECT_EQ(outcome.submission, r.submission) << r.output;
        }
    }
}

// Every copy of the full path, and every bare copy of its last part, is replaced by the shown
// name.
TEST(verifier_output_test, the_temporary_path_is_replaced_by_the_shown_name) {
    const std::string path = "/tmp/x/vexalon-replay-Ab12Cd";
    EXPECT_EQ(hide_path("replay: " + path + ": not a Vexalon replay", path, "best.vxr"),
              "replay: best.vxr: not a Vexalon replay");
    EXPECT_EQ(hide_path("vexalon-replay-Ab12Cd and " + path + " again", path, "the replay"),
              "the replay and the replay again");
    // A shown name that contains the path's last part does not loop.
    EXPECT_EQ(hide_path(path, path, "vexalon-replay-Ab12Cd.vxr"), "vexalon-replay-Ab12Cd.vxr");
    // Text without the path or its last part comes back unchanged.
    EXPECT_EQ(hide_path("nothing to hide", path, "x"), "nothing to hide");
}

// Fixed digests for the empty input and for "abc" pin the function to SHA-256. The last check
// shows a NUL byte inside the string is hashed, not taken as the end.
TEST(replay_hash_test, is_the_sha256_of_the_bytes) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(sha256_hex(std::string("a\0b", 3)), sha256_hex(std::string("a\0c", 3)));
}

}  // namespace
