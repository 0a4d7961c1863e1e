// The high-score table: ranking, the raw "scores" file, and how the rows are
// drawn.
#include "app/score_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "gui_fixture.h"

namespace {

// The scores of every row, best first.
std::vector<int> scores_of(const score_table& t) {
    // Reads only the first count rows.
    std::vector<int> v;
    for (int i = 0; i < t.count; ++i)
        v.push_back(t.entries[i].score);
    return v;
}

// `scores` must hold at least t.count values. Each name becomes "p" plus its score (400 gives
// "p400"), so after an insertion a row's name shows which row it came from.
void set_rows(score_table& t, const std::vector<int>& scores) {
    for (int i = 0; i < t.count; ++i) {
        t.entries[i].score = scores[i];
        snprintf(t.entries[i].name, sizeof t.entries[i].name, "p%d", scores[i]);
    }
}

TEST(score_table, starts_with_placeholder_rows) {
    // Ten rows, each with the placeholder name and score 0; new_row -1 means no row has just been
    // entered.
    score_table t(10, "...");
    EXPECT_EQ(t.count, 10);
    EXPECT_EQ(t.new_row, -1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(t.entries[i].name, "...");
        EXPECT_EQ(t.entries[i].score, 0);
    }
    // Names keep 19 characters plus the terminator: "a name far longer t" is the first 19
    // characters of the default.
    score_table long_default(2, "a name far longer than nineteen");
    EXPECT_STREQ(long_default.entries[1].name, "a name far longer t");
}

// One insertion into a table: the rows before, the new score, what comes out.
struct insert_case {
    const char* name;
    // The ten scores set before the insertion.
    std::vector<int> before;
    int score;
    // What insert_score returns: the row taken, or -1 when none is.
    int row;
    // The table's new_row afterwards.
    int new_row;
    std::vector<int> after;
};

// Test listings show the case by its name.
void PrintTo(const insert_case& c, std::ostream* os) {
    *os << c.name;
}

class insert_score_test : public ::testing::TestWithParam<insert_case> {};

TEST_P(insert_score_test, ranks_the_score) {
    const insert_case& c = GetParam();
    score_table t(10, "...");
    set_rows(t, c.before);
    // Preset so each case shows whether insert_score touches new_row: a zero score leaves it at 4,
    // a score below a full table sets it to 10.
    t.new_row = 4;  // left over from an earlier game
    EXPECT_EQ(t.insert_score(c.score), c.row);
    EXPECT_EQ(t.new_row, c.new_row);
    EXPECT_EQ(scores_of(t), c.after);
    if (c.row >= 0) {
        // The row taken is left with an empty name.
        EXPECT_STREQ(t.entries[c.row].name, "") << "the name is typed in afterwards";
    }
}

// Traced: 400 into 500, 400, 300 takes row 1, above the older 400, which moves to row 2. 0 returns
// -1 and leaves new_row at 4. 99 below ten rows ending in 100 returns -1 but sets new_row to 10,
// one past the last row. 100 equal to the last row takes row 9 and pushes the older 100 out, so
// the scores read the same as before. 60 above 50 takes row 0 and shifts every row down by one.
INSTANTIATE_TEST_SUITE_P(
    cases, insert_score_test,
    ::testing::Values(insert_case{"equal_score_goes_above_the_older",
                                  {500, 400, 300, 0, 0, 0, 0, 0, 0, 0},
                                  400,
                                  1,
                                  1,
                                  {500, 400, 400, 300, 0, 0, 0, 0, 0, 0}},
                      insert_case{"zero_changes_nothing",
                                  {500, 400, 300, 0, 0, 0, 0, 0, 0, 0},
                                  0,
                                  -1,
                                  4,
                                  {500, 400, 300, 0, 0, 0, 0, 0, 0, 0}},
                      insert_case{"below_the_last_row_takes_none",
                                  {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
                                  99,
                                  -1,
                                  10,
                                  {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
                      insert_case{"equal_to_the_last_row_drops_the_older",
                                  {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
                                  100,
                                  9,
                                  9,
                                  {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
                      insert_case{"first_game_on_a_fresh_table",
                                  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                  20,
                                  0,
                                  0,
                                  {20, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      insert_case{"new_best",
                                  {50, 40, 30, 20, 10, 0, 0, 0, 0, 0},
                                  60,
                                  0,
                                  0,
                                  {60, 50, 40, 30, 20, 10, 0, 0, 0, 0}}),
    case_name());

// The names set by set_rows show that each row moves as a name and its score together.
TEST(score_table, insertion_moves_whole_rows) {
    score_table t(10, "...");
    set_rows(t, {500, 400, 300, 0, 0, 0, 0, 0, 0, 0});
    t.insert_score(400);
    EXPECT_STREQ(t.entries[0].name, "p500");
    EXPECT_STREQ(t.entries[2].name, "p400") << "the older 400 moved down with its name";
    EXPECT_STREQ(t.entries[3].name, "p300");
}

class score_file_test : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = std::make_unique<in_scratch_dir>(); }
    void TearDown() override { scratch_.reset(); }
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(score_file_test, save_and_load_restore_every_row) {
    score_table t(10, "...");
    // -5 checks that a negative score survives the trip, and "nineteen characters" fills a name to
    // its 19-character limit.
    set_rows(t, {900, 800, 700, 600, 500, 400, 300, 200, 100, -5});
    strcpy(t.entries[3].name, "nineteen characters");
    ASSERT_EQ(t.save_scores("scores"), 1);
    std::string bytes = read_file("scores");
    // 240 bytes is ten rows of 24: a 20-byte name, then a 4-byte score.
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("p900\0", 5));
    // 900 is 0x384, so the bytes after the first name read 84 03 00 00.
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x84\x03\0\0", 4)) << "900, little-endian";

    score_table u(10, "...");
    EXPECT_EQ(u.load_scores("scores"), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(u.entries[i].name, t.entries[i].name) << i;
        EXPECT_EQ(u.entries[i].score, t.entries[i].score) << i;
    }
}

TEST_F(score_file_test, missing_file_keeps_the_rows_and_says_so) {
    score_table t(10, "...");
    ::testing::internal::CaptureStderr();
    // A missing file returns 0, prints the "wasn't found" line, and leaves the placeholder rows in
    // place.
    EXPECT_EQ(t.load_scores("scores"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error-scores wasn't found\n");
    EXPECT_STREQ(t.entries[0].name, "...");
}

// 24 + 22 = 46 bytes: row 0 whole, then row 1's name and half of its score.
TEST_F(score_file_test, short_file_replaces_only_what_it_holds) {
    // One whole row, then the first 22 bytes of a second one: its name and
    // the two low bytes of its score.
    std::string bytes("alice\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    bytes += std::string("\x10\0\0\0", 4);
    bytes += std::string("bob\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    bytes += std::string("\x01\x01", 2);
    write_file("scores", bytes);
    score_table t(10, "...");
    // 0x7f000000 is preset so it shows which bytes the load leaves alone: only the two low bytes,
    // 01 01, are replaced, giving 0x7f000101.
    t.entries[1].score = 0x7f000000;
    // A short file still counts as loaded.
    EXPECT_EQ(t.load_scores("scores"), 1);
    EXPECT_STREQ(t.entries[0].name, "alice");
    EXPECT_EQ(t.entries[0].score, 16);
    EXPECT_STREQ(t.entries[1].name, "bob");
    EXPECT_EQ(t.entries[1].score, 0x7f000101) << "only the bytes the file holds change";
    EXPECT_STREQ(t.entries[2].name, "...");
}

// Ten 24-byte rows, each a name of 20 letters with no NUL and the score 5, followed by bytes past
// the 240 the table reads.
TEST_F(score_file_test, extra_bytes_are_ignored_and_unterminated_names_cut) {
    std::string bytes;
    for (int i = 0; i < 10; ++i)
        bytes += std::string(20, 'A' + i) + std::string("\x05\0\0\0", 4);
    bytes += "trailing bytes of nothing";
    write_file("scores", bytes);
    score_table t(10, "...");
    EXPECT_EQ(t.load_scores("scores"), 1);
    // The 20th letter gives way to the terminator, so 19 are kept.
    EXPECT_STREQ(t.entries[0].name, "AAAAAAAAAAAAAAAAAAA") << "20 bytes without a NUL: 19 kept";
    EXPECT_EQ(t.entries[9].score, 5);
}

TEST_F(score_file_test, unwritable_file_is_reported) {
    score_table t(10, "...");
    ::testing::internal::CaptureStderr();
    // A save into a folder that does not exist prints the same "wasn't found" line that a missing
    // file prints on load.
    EXPECT_EQ(t.save_scores("no/such/folder/scores"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error-no/such/folder/scores wasn't found\n");
}

TEST_F(score_file_test, a_save_that_fails_keeps_what_was_there_and_the_new_row) {
    // A folder where the file goes: the replacement fails at its last step.
    write_file("scores/inside", "old");
    score_table t(10, "...");
    // On a fresh table 70 takes row 0.
    t.insert_score(70);
    strcpy(t.entries[0].name, "kept");
    std::string err = stderr_of([&] { EXPECT_EQ(t.save_scores("scores"), 0); });
    EXPECT_EQ(err, "Error-scores wasn't found\n");
    // The folder in the file's place and its contents are left as they were.
    EXPECT_EQ(read_file("scores/inside"), "old");
    EXPECT_STREQ(t.entries[0].name, "kept") << "the table in memory keeps the new entry";
    EXPECT_EQ(t.entries[0].score, 70);
}

class score_draw_test : public gui_test {};

TEST_F(score_draw_test, a_name_without_its_terminator_is_drawn_from_its_20_bytes_only) {
    // block_font(2, 11) gives narrow glyphs, so 20 of them plus anything after them fit on the
    // screen.
    block_font blocks(2, 11);
    score_table t(10, "...");
    // The score right behind the name reads "AAAA" and row 1's name "BBB".
    memset(t.entries[0].name, 'A', sizeof t.entries[0].name);
    t.entries[0].score = 0x41414141;
    strcpy(t.entries[1].name, "BBB");
    t.draw_scores(engine_ctx().screen, 250, 100);
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    // Each glyph advances by its body width; nothing follows the 20th.
    const int end = 250 + 20 * text_width("A");
    // end - 2 falls inside the 20th glyph.
    EXPECT_EQ(read_pixel(engine_ctx().screen, end - 2, 105), white) << "the 20th character";
    // The 20 columns after it stay black.
    for (int x = end; x < end + 20; ++x)
        EXPECT_EQ(read_pixel(engine_ctx().screen, x, 105), 0u) << x;
}

// Layout traced with 6-pixel glyphs: the row number starts at x - 25 = 225, the name at x = 250,
// and the score ends at x + 150 - 1 = 399. Row r sits at y 100 + 11 * r, and the row in new_row is
// drawn red.
TEST_F(score_draw_test, numbers_names_and_right_aligned_scores_in_their_colours) {
    block_font blocks(6, 11);
    score_table t(10, "...");
    t.entries[0].score = 5;
    t.entries[1].score = 875;
    strcpy(t.entries[1].name, "ab");
    t.new_row = 1;
    // Row 0 keeps its placeholder name and row 1 is named "ab".
    t.draw_scores(engine_ctx().screen, 250, 100);
    const uint32_t white = SDL_MapRGB(engine_ctx().screen->format, 255, 255, 255);
    const uint32_t red = SDL_MapRGB(engine_ctx().screen->format, 255, 0, 0);
    // Row 0 at y 100, row 1 at y 100 + the font height (11).
    EXPECT_EQ(read_pixel(engine_ctx().screen, 225, 101), white) << "\"1.\" starts at x - 25";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 224, 101), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 250, 101), white) << "the name starts at x";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 250, 112), red) << "the new row is red";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 255, 112), red);
    // "ab" covers columns 250 to 261, so column 262 is black.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 262, 112), 0u) << "\"ab\" is two glyphs wide";
    // Both scores end on column 399 (x + 150 - 1).
    EXPECT_EQ(read_pixel(engine_ctx().screen, 399, 101), white);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 400, 101), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 394, 101), white);
    // "5" covers columns 394 to 399.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 393, 101), 0u) << "\"5\" is one glyph wide";
    EXPECT_EQ(read_pixel(engine_ctx().screen, 399, 112), red);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 400, 112), 0u);
    EXPECT_EQ(read_pixel(engine_ctx().screen, 382, 112), red);
    // "875" covers 18 columns, 382 to 399.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 381, 112), 0u) << "\"875\" is three glyphs wide";
    // Row 9 is at y 100 + 9 * 11 = 199; the two-digit "10." still starts at 225.
    EXPECT_EQ(read_pixel(engine_ctx().screen, 225, 100 + 9 * 11 + 1), white) << "\"10.\" in row 9";
}

}  // namespace
