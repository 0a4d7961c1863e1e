// The ways a player finds a score over loopback (server_http_fixture.h): the
// answer's link to the player's own page with the row marked, the page
// number to go to, the search by name, the confirmed scores and the host's
// choice to list only those; every text escaped.
#include "server_http_fixture.h"

namespace {

// The search restarts one character past each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The number after `key` in `text` (up to the first non-digit); 0 when absent.
int64_t number_after(const std::string& text, const std::string& key) {
    // Only the first `key` counts and only plain digits are read: "&amp;entry=42#entry-42" with
    // key "&amp;entry=" gives 42; a sign or a digit-free tail gives 0.
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return 0;
    int64_t value = 0;
    for (size_t i = at + key.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

size_t rows(const std::string& body) {
    // Every score row opens with this id prefix, so the count is the number of score rows shown.
    return occurrences(body, "<tr id=\"entry-");
}

class server_views_test : public server_http_test {
protected:
    // `count` entries straight into the store: "<prefix><i>" with score
    // 10 * (i + 1) + `score_base`, fast enough to fill several pages.
    void fill(const std::string& prefix, int count, int score_base = 0) {
        // Goes past the HTTP submit path straight to the store; rand is i and every entry gets
        // fake_wall as its time. ASSERT_EQ inside this void helper leaves only fill, not the test.
        for (int i = 0; i < count; ++i) {
            stored_submission s;
            s.name = prefix + std::to_string(i);
            s.score = 10 * (i + 1) + score_base;
            s.rand = i;
            s.address = "127.0.0.1";
            s.time = fake_wall;
            int64_t rank = 0;
            int64_t id = 0;
            std::string error;
            ASSERT_EQ(store_->add(s, rank, id, error), add_status::added) << error;
        }
    }
};

TEST_F(server_views_test, the_answer_links_to_the_players_own_page_with_the_row_marked) {
    start();
    fill("P", 120, 1000);  // P119 leads with 2200, P0 is last with 1010
    // Ties P22's 1230 and came later: place 99, page 2.
    httplib::Result answer = submit("Kim & Jo", 1230, "", 7);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_TRUE(contains(answer->body, "rank 99 in the hall of fame")) << answer->body;
    // The id is known only after the submit, so it is read from the escaped link in the answer.
    const int64_t id = number_after(answer->body, "&amp;entry=");
    ASSERT_GT(id, 0) << answer->body;
    const std::string entry = std::to_string(id);
    // Place 99 at 50 rows a page lands on page 2, which holds places 51 to 100; the fragment
    // scrolls to the marked row.
    EXPECT_TRUE(contains(answer->body, "<a class=\"place\" href=\"/?page=2&amp;entry=" + entry +
                                           "#entry-" + entry + "\">Your place: page 2</a>"))
        << answer->body;
    // The link as a browser follows it: the same rows as offset 50, this one
    // marked and no other.
    httplib::Result own = client_->Get(("/?page=2&entry=" + entry).c_str());
    ASSERT_TRUE(own);
    ASSERT_EQ(own->status, 200);
    EXPECT_EQ(rows(own->body), 50u);
    EXPECT_EQ(occurrences(own->body, "class=\"mine\""), 1u);
    EXPECT_TRUE(contains(own->body, "<tr id=\"entry-" + entry +
                                        "\" class=\"mine\"><td class=\"n\">99</td><td "
                                        "class=\"name\">Kim &amp; Jo</td>"))
        << own->body;
    httplib::Result by_offset = client_->Get("/?offset=50");
    // The offset-50 table must equal page 2's table once its single " class="mine"" (13
    // characters) is cut out, so the mark is the only difference.
    EXPECT_EQ(
        by_offset->body.substr(by_offset->body.find("<table>")),
        own->body.substr(own->body.find("<table>"))
            .replace(own->body.substr(own->body.find("<table>")).find(" class=\"mine\""), 13, ""));
    // Page 1 does not hold it: nothing marked there.
    EXPECT_EQ(
        occurrences(client_->Get(("/?page=1&entry=" + entry).c_str())->body, "class=\"mine\""), 0u);
    // The form to go to a page, with the count of pages (121 scores: 3).
    EXPECT_TRUE(contains(own->body,
                         "Page 2 of 3; go to page</label><input type=\"number\" "
                         "id=\"page\" name=\"page\" min=\"1\" max=\"3\" value=\"2\""))
        << own->body;
    // 121 scores at 50 a page leave 21 rows for page 3.
    EXPECT_EQ(rows(client_->Get("/?page=3")->body), 21u);
    for (const char* bad :
         {"/?page=x", "/?page=-2", "/?entry=1e5", "/?page=1&page=2", "/?page=99999999"}) {
        httplib::Result result = client_->Get(bad);
        ASSERT_TRUE(result) << bad;
        EXPECT_EQ(result->status, 400) << bad;
    }
}

TEST_F(server_views_test, a_search_finds_names_by_their_start_and_escapes_everything) {
    start();
    ASSERT_EQ(submit("Kim & Jo", 300, "", 1)->status, 200);
    ASSERT_EQ(submit("kimono", 200, "", 2)->status, 200);
    ASSERT_EQ(submit("<b>Kim</b>", 100, "", 3)->status, 200);
    ASSERT_EQ(submit("Ann", 900, "", 4)->status, 200);
    // Matching ignores case and looks only at a name's start: "KIM" finds "Kim & Jo" and "kimono",
    // while "<b>Kim</b>" starts with "<".
    httplib::Result found = client_->Get("/search?name=KIM");
    ASSERT_TRUE(found);
    ASSERT_EQ(found->status, 200);
    EXPECT_EQ(rows(found->body), 2u) << found->body;
    EXPECT_TRUE(contains(found->body, "<td class=\"name\">Kim &amp; Jo</td>")) << found->body;
    EXPECT_TRUE(contains(found->body, "<td class=\"name\">kimono</td>"));
    EXPECT_FALSE(contains(found->body, ">Ann<"));
    // The rank links to the page that holds it, with the row marked.
    EXPECT_TRUE(contains(found->body, "<a href=\"/?page=1&amp;entry=1#entry-1\">2</a>"))
        << found->body;
    // The whole name only, spaces as a browser's form sends them.
    client_->set_url_encode(false);
    // With encoding off the client sends "+" and "%26" as written; the lowercase whole name still
    // matches, and the checkbox comes back checked.
    httplib::Result exact = client_->Get("/search?name=kim+%26+jo&exact=1");
    EXPECT_EQ(rows(exact->body), 1u) << exact->body;
    EXPECT_TRUE(contains(exact->body, "name=\"exact\" value=\"1\" checked"));
    // Markup in a name and in the search text stays text.
    httplib::Result markup = client_->Get("/search?name=%3Cb%3E");
    EXPECT_EQ(rows(markup->body), 1u) << markup->body;
    EXPECT_TRUE(contains(markup->body, "&lt;b&gt;Kim&lt;/b&gt;")) << markup->body;
    EXPECT_FALSE(contains(markup->body, "<b>Kim")) << markup->body;
    httplib::Result hostile = client_->Get("/search?name=%22%3E%3Cscript%3Ex%3C%2Fscript%3E");
    ASSERT_EQ(hostile->status, 200);
    EXPECT_FALSE(contains(hostile->body, "<script>")) << hostile->body;
    // The search text comes back in the input's value with the quote escaped too, so it stays
    // inside the attribute.
    EXPECT_TRUE(contains(hostile->body, "value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""))
        << hostile->body;
    EXPECT_TRUE(contains(hostile->body, "No name matches."));
    EXPECT_TRUE(
        contains(hostile->get_header_value("Content-Security-Policy"), "default-src 'none'"));
    for (const char* bad :
         {"/search?name=a&name=b", "/search?name=k&after=x",
          "/search?name=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        httplib::Result result = client_->Get(bad);
        ASSERT_TRUE(result) << bad;
        EXPECT_EQ(result->status, 400) << bad;
    }
}

TEST_F(server_views_test, search_results_come_a_page_at_a_time) {
    start();
    fill("Pat ", 30);
    fill("Ann ", 5);
    httplib::Result first = client_->Get("/search?name=pat");
    ASSERT_EQ(first->status, 200);
    // "pat" matches the 30 "Pat " names and none of the 5 "Ann " ones; the first page shows 25 of
    // them.
    EXPECT_EQ(rows(first->body), 25u);
    // The cursor for the next page is read from the More link; the test only needs it to be
    // positive.
    const int64_t after = number_after(first->body, "&amp;after=");
    ASSERT_GT(after, 0) << first->body;
    EXPECT_TRUE(contains(first->body, "href=\"/search?name=pat&amp;after=" + std::to_string(after) +
                                          "\">More &rarr;</a>"));
    httplib::Result rest =
        client_->Get(("/search?name=pat&after=" + std::to_string(after)).c_str());
    // The remaining 5 come after the cursor, and with nothing left there is no More link.
    EXPECT_EQ(rows(rest->body), 5u) << rest->body;
    EXPECT_FALSE(contains(rest->body, "More &rarr;"));
    // No entry is on both pages.
    for (int i = 0; i < 30; ++i) {
        const std::string cell = "<td class=\"name\">Pat " + std::to_string(i) + "</td>";
        EXPECT_EQ(occurrences(first->body, cell) + occurrences(rest->body, cell), 1u) << i;
    }
}

TEST_F(server_views_test, confirmed_scores_are_marked_and_listed_apart) {
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    ASSERT_EQ(submit("Player ", 71230, "", 2)->status, 200);  // a check value proves nothing
    // Only Ann's replay is posted, so only her entry becomes confirmed.
    ASSERT_EQ(post_replay("", best_game("Ann", 1230, 1))->status, 200);
    httplib::Result all = client_->Get("/");
    // Both scores stay on the main table, and the legend explains the mark.
    EXPECT_EQ(rows(all->body), 2u);
    EXPECT_TRUE(contains(all->body,
                         "confirmed by a replay of the game; unmarked: checked by the "
                         "game&#39;s check value only."))
        << all->body;
    httplib::Result confirmed = client_->Get("/confirmed");
    ASSERT_EQ(confirmed->status, 200);
    EXPECT_EQ(rows(confirmed->body), 1u) << confirmed->body;
    // Ann is rank 2 among all scores, behind the unconfirmed 71230, and her link still points to
    // page 1, entry 1.
    EXPECT_TRUE(contains(confirmed->body,
                         "<a href=\"/?page=1&amp;entry=1#entry-1\">2</a></td>"
                         "<td class=\"name\">Ann <span class=\"mark\""))
        << confirmed->body;
    EXPECT_FALSE(contains(confirmed->body, "Player "));
    // After cursor 1 nothing confirmed is left, so the page is empty but still 200, while a
    // negative cursor gets 400.
    EXPECT_EQ(client_->Get("/confirmed?after=1")->status, 200);
    EXPECT_EQ(rows(client_->Get("/confirmed?after=1")->body), 0u);
    EXPECT_EQ(client_->Get("/confirmed?after=-1")->status, 400);
}

TEST_F(server_views_test, a_host_can_list_only_confirmed_scores_on_the_main_table) {
    // Set before start, so the server starts with it.
    settings_.confirmed_only = true;
    start();
    httplib::Result answer = submit("Player ", 71230, "", 2);
    ASSERT_EQ(answer->status, 200);
    EXPECT_TRUE(contains(answer->body, "lists only scores confirmed by a replay")) << answer->body;
    // The answer links to an exact search by name, since the main table will not show this
    // unconfirmed score; the trailing space is encoded as %20.
    EXPECT_TRUE(contains(answer->body,
                         "<a class=\"place\" href=\"/search?name=Player%20&amp;exact=1\">Your "
                         "scores</a>"))
        << answer->body;
    client_->set_url_encode(false);
    EXPECT_EQ(rows(client_->Get("/search?name=Player%20&exact=1")->body), 1u);
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    // Ann's 1230 passed the check value but has no replay yet, so it stays off the main table too.
    EXPECT_EQ(rows(client_->Get("/")->body), 0u);
    ASSERT_EQ(post_replay("", best_game("Ann", 1230, 1))->status, 200);
    httplib::Result main_table = client_->Get("/");
    // After her replay Ann is the only row, under the same heading as the full table.
    EXPECT_EQ(rows(main_table->body), 1u) << main_table->body;
    EXPECT_TRUE(contains(main_table->body, "<h1>The Best Players</h1>"));
    EXPECT_TRUE(contains(main_table->body, ">Ann <span class=\"mark\""));
    EXPECT_FALSE(contains(main_table->body, "Player "));
    // Still found by a search, with its place among all.
    EXPECT_EQ(rows(client_->Get("/search?name=player")->body), 1u);
}

TEST_F(server_views_test, each_player_shows_once_with_their_best) {
    start();
    // Every player submits again and again: "Pat <i>" ten times each.
    for (int round = 0; round < 10; ++round)
        fill("Pat ", 30, round * 1000);
    // Kim's 100 is below every Pat's best (at least 9010), so Kim is the 31st and last player.
    ASSERT_EQ(submit("<i>Kim</i>", 100, "", 5)->status, 200);
    httplib::Result first = client_->Get("/players");
    ASSERT_EQ(first->status, 200);
    EXPECT_TRUE(contains(first->body, "<h1>Each Player&#39;s Best</h1>"));
    // 31 players, one row each, 25 to a page.
    EXPECT_EQ(rows(first->body), 25u) << first->body;
    // Pat 29's best, 9300, leads the table; Pat 28's best, 9290, is second.
    EXPECT_TRUE(contains(first->body,
                         ">1</a></td><td class=\"name\">Pat 29</td><td "
                         "class=\"n\">9300</td>"))
        << first->body;
    EXPECT_TRUE(contains(first->body,
                         ">2</a></td><td class=\"name\">Pat 28</td><td "
                         "class=\"n\">9290</td>"));
    const int64_t after = number_after(first->body, "/players?after=");
    ASSERT_GT(after, 0) << first->body;
    httplib::Result rest = client_->Get(("/players?after=" + std::to_string(after)).c_str());
    // The other 6 are Pat 4 down to Pat 0, then Kim.
    EXPECT_EQ(rows(rest->body), 6u) << rest->body;
    EXPECT_TRUE(contains(rest->body, "&lt;i&gt;Kim&lt;/i&gt;"));
    EXPECT_FALSE(contains(rest->body, "<i>Kim"));
    // Each Pat shows once across both pages although it has ten entries.
    for (int i = 0; i < 30; ++i) {
        const std::string cell = "<td class=\"name\">Pat " + std::to_string(i) + "</td>";
        EXPECT_EQ(occurrences(first->body, cell) + occurrences(rest->body, cell), 1u) << i;
    }
    EXPECT_EQ(client_->Get("/players?after=x")->status, 400);
}

TEST_F(server_views_test, every_view_is_made_for_a_phone_too) {
    start();
    ASSERT_EQ(submit("Ann", 100, "", 1)->status, 200);
    // Each view must carry the viewport tag and the narrow-screen media rule, and no script.
    for (const char* path : {"/", "/?page=1&entry=1", "/search?name=a", "/confirmed", "/players"}) {
        httplib::Result result = client_->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_TRUE(contains(result->body, "<meta name=\"viewport\" content=\"width=device-width"))
            << path;
        EXPECT_TRUE(contains(result->body, "@media (max-width:30em)")) << path;
        EXPECT_FALSE(contains(result->body, "<script")) << path;
    }
}

}  // namespace
