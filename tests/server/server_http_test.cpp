// The server over loopback (server_http_fixture.h): submissions, the pages,
// the rate limit, replays and their verifier.
#include "server_http_fixture.h"

namespace {

TEST_F(server_http_test, a_good_submission_is_stored_and_answered_with_its_rank) {
    start();
    ASSERT_EQ(submit("Bob", 500, "bob@x.org", 11)->status, 200);
    httplib::Result result = submit("Kim & Jo", 300, "kim+jo@example.net", 815);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(contains(result->body, "<h1>Score recorded</h1>")) << result->body;
    EXPECT_TRUE(contains(result->body, "Kim &amp; Jo</b>: 300 points, rank 2")) << result->body;
    EXPECT_TRUE(contains(result->body, "<a href=\"/\">")) << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");

    // The same link opened again: already recorded, stored once.
    result = submit("Kim & Jo", 300, "kim+jo@example.net", 815);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(contains(result->body, "Already recorded")) << result->body;
    EXPECT_TRUE(contains(result->body, "rank 2")) << result->body;

    result = client_->Get("/api/scores");
    ASSERT_TRUE(result);
    EXPECT_EQ(
        result->body,
        "{\"total\":2,\"offset\":0,\"limit\":50,\"scores\":["
        "{\"rank\":1,\"name\":\"Bob\",\"score\":500,\"date\":\"2026-06-17\",\"verified\":false},"
        "{\"rank\":2,\"name\":\"Kim \\u0026 Jo\",\"score\":300,\"date\":\"2026-06-17\","
        "\"verified\":false}]}\n");
    std::string email;
    std::string error;
    ASSERT_TRUE(store_->email_of("Kim & Jo", 300, 815, email, error)) << error;
    EXPECT_EQ(email, "kim+jo@example.net");
}

TEST_F(server_http_test, every_refusal_is_a_400_page_naming_the_field) {
    start();
    const std::string good = game_query("Ann", 100, "", 5, secret);
    struct row {
        std::string query;
        const char* words;
    };
    const row rows[] = {
        {"gid=75" + good.substr(6), "Field &quot;gid&quot;"},
        {game_query(std::string(20, 'n'), 100, "", 5, secret), "Field &quot;player&quot;"},
        {game_query("Ann", 105, "", 5, secret), "Field &quot;score&quot;"},
        {game_query("Ann", 100, std::string(100, 'e'), 5, secret), "Field &quot;email&quot;"},
        {game_query("Ann", 100, "", 1000000, secret), "Field &quot;rand&quot;"},
        {game_query("Ann", 100, "", 5, "Wrong12345"), "Field &quot;check&quot;"},
        {"gid=76&player=Ann", "Field &quot;score&quot;: the field score is missing"},
        {"", "Field &quot;gid&quot;: the field gid is missing"},
    };
    for (const row& r : rows) {
        httplib::Result result = client_->Get(("/score.php?" + r.query).c_str());
        ASSERT_TRUE(result) << r.query;
        EXPECT_EQ(result->status, 400) << r.query;
        EXPECT_TRUE(contains(result->body, "Score not accepted")) << result->body;
        EXPECT_TRUE(contains(result->body, r.words)) << r.query << "\n" << result->body;
    }
    httplib::Result listing = client_->Get("/api/scores");
    ASSERT_TRUE(listing);
    EXPECT_TRUE(contains(listing->body, "\"total\":0")) << listing->body;
}

TEST_F(server_http_test, names_are_shown_as_text_and_email_addresses_never) {
    start();
    const std::string name = "<script>x</script>";  // 18 bytes
    ASSERT_EQ(submit(name, 100, "hidden.addr@example.net", 1)->status, 200);
    ASSERT_EQ(submit("a\"b'c&d", 90, "second.hidden@example.net", 2)->status, 200);
    for (const char* path : {"/", "/api/scores", "/api/scores?limit=1"}) {
        httplib::Result result = client_->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_FALSE(contains(result->body, "<script>")) << path << "\n" << result->body;
        EXPECT_FALSE(contains(result->body, "hidden")) << path << "\n" << result->body;
        EXPECT_TRUE(
            contains(result->get_header_value("Content-Security-Policy"), "default-src 'none'"))
            << path;
    }
    httplib::Result page = client_->Get("/");
    EXPECT_TRUE(contains(page->body, "&lt;script&gt;x&lt;/script&gt;")) << page->body;
    EXPECT_TRUE(contains(page->body, "a&quot;b&#39;c&amp;d")) << page->body;
    httplib::Result json = client_->Get("/api/scores");
    EXPECT_TRUE(contains(json->body, "\"name\":\"\\u003cscript\\u003ex\\u003c/script\\u003e\""))
        << json->body;
    EXPECT_TRUE(contains(json->body, "\"name\":\"a\\\"b'c\\u0026d\"")) << json->body;
    httplib::Result again = submit(name, 100, "hidden.addr@example.net", 1);
    EXPECT_FALSE(contains(again->body, "hidden")) << again->body;
    EXPECT_FALSE(contains(again->body, "<script>")) << again->body;
}

TEST_F(server_http_test, the_hall_of_fame_pages_by_50_with_links_both_ways) {
    start();
    for (int i = 1; i <= 120; ++i) {
        fake_wall = 1781654400 + i * 86400;  // one a day from 2026-06-18 on
        ASSERT_EQ(submit("P" + std::to_string(i), 10 * i, "", i)->status, 200);
    }
    auto rows = [](const std::string& body) {
        size_t count = 0;
        for (size_t at = body.find("<tr id=\"entry-"); at != std::string::npos;
             at = body.find("<tr id=\"entry-", at + 1))
            ++count;
        return count;
    };
    httplib::Result first = client_->Get("/");
    ASSERT_TRUE(first);
    EXPECT_EQ(rows(first->body), 50u);
    EXPECT_TRUE(contains(first->body,
                         "<tr id=\"entry-120\"><td class=\"n\">1</td><td class=\"name\">P120</td>"
                         "<td class=\"n\">1200</td><td class=\"date\">2026-10-15</td></tr>"))
        << first->body;
    EXPECT_TRUE(contains(first->body, "href=\"/?offset=50\"")) << first->body;
    EXPECT_FALSE(contains(first->body, "Better scores"));
    httplib::Result last = client_->Get("/?offset=100");
    EXPECT_EQ(rows(last->body), 20u);
    EXPECT_TRUE(contains(last->body, "<td class=\"n\">120</td><td class=\"name\">P1</td>"));
    EXPECT_TRUE(contains(last->body, "href=\"/?offset=50\">&larr; Better scores"));
    EXPECT_FALSE(contains(last->body, "More scores"));
    EXPECT_TRUE(contains(last->body, "120 scores in all"));

    httplib::Result json = client_->Get("/api/scores?offset=118&limit=5");
    EXPECT_TRUE(contains(json->body,
                         "\"total\":120,\"offset\":118,\"limit\":5,\"scores\":[{"
                         "\"rank\":119,\"name\":\"P2\""))
        << json->body;
    for (const char* bad : {"/api/scores?limit=0", "/api/scores?limit=101", "/api/scores?limit=x",
                            "/api/scores?offset=-1", "/?offset=1e3"}) {
        httplib::Result result = client_->Get(bad);
        ASSERT_TRUE(result) << bad;
        EXPECT_EQ(result->status, 400) << bad;
    }
}

TEST_F(server_http_test, too_many_submissions_from_one_address_wait_a_minute) {
    settings_.per_minute = 3;
    start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(submit("Ann", 100, "", i)->status, 200) << i;
    httplib::Result refused = submit("Ann", 100, "", 3);
    EXPECT_EQ(refused->status, 429);
    EXPECT_TRUE(contains(refused->body, "wait a minute")) << refused->body;
    // Reading the hall of fame is not limited.
    EXPECT_EQ(client_->Get("/")->status, 200);
    fake_steady += 59;
    EXPECT_EQ(submit("Ann", 100, "", 4)->status, 429);
    fake_steady += 61;
    EXPECT_EQ(submit("Ann", 100, "", 5)->status, 200);
    httplib::Result listing = client_->Get("/api/scores");
    EXPECT_TRUE(contains(listing->body, "\"total\":4")) << listing->body;
}

TEST_F(server_http_test, oversized_requests_are_refused) {
    start();
    httplib::Headers many;
    for (int i = 0; i < 30; ++i)
        many.emplace("X-Filler-" + std::to_string(i), "1");
    httplib::Result result = client_->Get("/", many);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 431);
    EXPECT_TRUE(contains(result->body, "Too many header lines")) << result->body;

    result = post_replay("Ann", std::string(100 * 1024, 'r'));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_TRUE(contains(result->body, "larger than this server takes")) << result->body;

    result = client_->Get(("/score.php?gid=76&player=" + std::string(9000, 'a')).c_str());
    ASSERT_TRUE(result);
    EXPECT_GE(result->status, 400);
    EXPECT_EQ(client_->Get("/nothing")->status, 404);
}

bool verified_in(const std::string& json, const std::string& name, int score, bool verified) {
    return contains(json,
                    "\"name\":\"" + name + "\",\"score\":" + std::to_string(score) +
                        ",\"date\":\"2026-06-17\",\"verified\":" + (verified ? "true" : "false"));
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(server_http_test, a_replay_confirms_the_one_entry_it_carries_and_only_once) {
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    ASSERT_EQ(submit("Ann", 1230, "", 3)->status, 200);  // another game, same name and score
    ASSERT_EQ(submit("Bob", 1230, "", 2)->status, 200);
    const std::string replay = best_game("Ann", 1230, 3);
    httplib::Result result = post_replay("", replay);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_TRUE(contains(result->body, "Replay verified")) << result->body;
    EXPECT_TRUE(contains(result->body, "<b class=\"name\">Ann</b>&#39;s 1230 points are confirmed"))
        << result->body;
    std::string json = scores_json();
    EXPECT_EQ(count_of(json, "\"verified\":true"), 1u) << json;
    // Entries of equal score rank by arrival: Ann (rand 1), Ann (rand 3), Bob.
    EXPECT_TRUE(contains(json,
                         "{\"rank\":2,\"name\":\"Ann\",\"score\":1230,\"date\":\"2026-06-17\","
                         "\"verified\":true,\"replay\":\"/replay/2\"}"))
        << json;
    EXPECT_TRUE(contains(
        client_->Get("/")->body,
        "Ann <span class=\"mark\" title=\"confirmed by a replay of the game\">&#10003;</span>"
        " <a class=\"replay\" href=\"/replay/2\""));

    // The same file again, even under another file name: refused, nothing new
    // marked.
    result = post_replay("Bob", replay, "copy.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body,
                         "This replay has confirmed Ann&#39;s 1230 points already; a "
                         "replay confirms one entry, once."))
        << result->body;
    // Another replay of the same entry (another recording of the same
    // submission): the entry keeps the replay it has.
    result = post_replay("", replay + "another recording\n");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "were confirmed before, by another replay")) << result->body;
    EXPECT_EQ(scores_json(), json);

    // The file went to a private temporary file that is gone afterwards, and
    // the verifier ran in the game's data folder.
    struct stat info;
    EXPECT_NE(stat(noted("last_path").c_str(), &info), 0) << noted("last_path") << " was left";
    EXPECT_EQ(noted("last_mode"), "600");
    EXPECT_EQ(noted("last_folder"), dir_ + "/data");
}

// The reported attack: a forged submission (the default secret is public),
// then someone else's replay uploaded under the forger's name.
TEST_F(server_http_test, a_forged_score_is_not_confirmed_by_anyone_elses_replay) {
    start();
    ASSERT_EQ(submit("mallory", 820, "", 4711)->status, 200);
    ASSERT_EQ(submit("Bob", 820, "", 5)->status, 200);
    // Bob's replay confirms Bob's entry whatever name the upload gives.
    httplib::Result result = post_replay("mallory", best_game("Bob", 820, 5));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_TRUE(contains(result->body, "Bob</b>&#39;s 820 points")) << result->body;
    EXPECT_FALSE(contains(result->body, "mallory")) << result->body;
    // A public game whose submission is not in the table, and a game with no
    // submission at all, confirm nothing.
    result = post_replay("mallory", best_game("Golden", 820, 77));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "no entry of Golden&#39;s 820 points")) << result->body;
    result = post_replay("mallory", "match:820\n");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "carries no submission")) << result->body;
    const std::string json = scores_json();
    EXPECT_TRUE(verified_in(json, "mallory", 820, false)) << json;
    EXPECT_TRUE(verified_in(json, "Bob", 820, true)) << json;
    EXPECT_FALSE(contains(client_->Get("/")->body, "mallory <span class=\"mark\""));
}

TEST_F(server_http_test, replays_that_prove_nothing_are_refused_with_their_reason) {
    settings_.verify_seconds = 1;
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    struct row {
        std::string content;
        int status;
        const char* words;
    };
    const std::string ann = "\nsubmission " + replay_submission("Ann", 1230, 1, secret);
    const row rows[] = {
        {"differ:1230" + ann, 400, "does not reproduce the game it records (score 1230)"},
        {best_game("Ann", 1230, 1, secret, 1240), 400,
         "reaches 1240 points, but the submission it carries says 1230"},
        {best_game("Ann", 1230, 1, "Wrong12345"), 400,
         "field &quot;check&quot;: the check value does not match"},
        {best_game("Ann", 1230, 2), 400, "no entry of Ann&#39;s 1230 points"},
        {best_game("Ann", 1240, 1), 400, "no entry of Ann&#39;s 1240 points"},
        {"match:1230\n", 400, "carries no submission"},
        {"match:1230\nsubmission score=1230&player=Ann&rand=1&check=0", 400,
         "field &quot;player&quot;: the field player is missing or out of its place"},
        {"match:1230\nsubmission player=Ann&score=1230&rand=1", 400,
         "field &quot;check&quot;: the field check is missing"},
        {"match:1230\nsubmission player=%ZZ&score=1230&rand=1&check=0", 400, "broken %-escape"},
        {"match:1230\nnot a submission", 500, "could not be verified"},
        {"junk", 400, "not a usable replay: replay: best.vxr: not a Vexalon replay"},
        {"slow", 400, "did not finish within 1 seconds"},
        {"chatter", 500, "could not be verified"},
        {"", 400, "Field &quot;replay&quot;"},
    };
    for (const row& r : rows) {
        httplib::Result result = post_replay("Ann", r.content);
        ASSERT_TRUE(result) << r.content;
        EXPECT_EQ(result->status, r.status) << r.content << "\n" << result->body;
        EXPECT_TRUE(contains(result->body, r.words)) << r.content << "\n" << result->body;
    }
    EXPECT_TRUE(verified_in(scores_json(), "Ann", 1230, false));
    // The name field is not needed: the replay names its entry.
    httplib::Result result = post_replay("", best_game("Ann", 1230, 1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
}

// The verifier's message names the file as the player sent it, never by the
// server's temporary path.
TEST_F(server_http_test, no_answer_shows_the_servers_temporary_path) {
    start();
    struct row {
        const char* filename;
        const char* shown;
    };
    const row rows[] = {
        {"best.vxr", "replay: best.vxr: not a Vexalon replay"},
        {"C:\\games\\my best.vxr", "replay: my best.vxr: not a Vexalon replay"},
        {"../../<b>x.vxr", "replay: &lt;b&gt;x.vxr: not a Vexalon replay"},
        {"", "replay: the replay: not a Vexalon replay"},
    };
    for (const row& r : rows) {
        httplib::Result result = post_replay("", "junk", r.filename);
        ASSERT_TRUE(result) << r.filename;
        EXPECT_EQ(result->status, 400) << result->body;
        EXPECT_TRUE(contains(result->body, r.shown)) << r.filename << "\n" << result->body;
        const std::string path = noted("last_path");
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(contains(result->body, path)) << result->body;
        EXPECT_FALSE(contains(result->body, path.substr(path.rfind('/') + 1))) << result->body;
    }
}

TEST_F(server_http_test, the_verifier_inherits_no_descriptor_of_the_servers) {
    settings_.verifier = VEXALON_FD_LIST_VERIFIER;
    start();
    ASSERT_EQ(submit("Ann", 10, "", 1)->status, 200);
    // The answer is a refusal (the stand-in's replay carries no submission);
    // what counts is what the verifier saw while this client's socket, the
    // listening socket and the store's file were open in the server.
    httplib::Result result = post_replay("", "anything");
    ASSERT_TRUE(result);
    EXPECT_TRUE(contains(result->body, "carries no submission")) << result->body;
    FILE* file = fopen((settings_.verifier_data + "/inherited_fds").c_str(), "r");
    ASSERT_TRUE(file) << "the stand-in did not run";
    char line[256] = "";
    ASSERT_TRUE(fgets(line, sizeof line, file));
    fclose(file);
    EXPECT_STREQ(line, "0 1 2\n");
}

TEST_F(server_http_test, a_confirmed_entry_gives_its_replay_back_byte_for_byte) {
    start();
    ASSERT_EQ(submit("Kim & \"Jo\"", 4560, "", 7)->status, 200);
    ASSERT_EQ(submit("Ann", 90, "", 8)->status, 200);
    // Any bytes after the stand-in's two lines: zero bytes, high bytes.
    std::string replay = best_game("Kim & \"Jo\"", 4560, 7);
    for (int i = 0; i < 256; ++i)
        replay += static_cast<char>(i);
    ASSERT_EQ(post_replay("", replay)->status, 200);
    httplib::Result page = client_->Get("/");
    ASSERT_TRUE(contains(page->body, "<a class=\"replay\" href=\"/replay/1\"")) << page->body;
    httplib::Result result = client_->Get("/replay/1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, replay);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/x-vexalon-replay");
    EXPECT_EQ(result->get_header_value("Content-Disposition"),
              "attachment; filename=\"vexalon-Kim____Jo_-4560.vxr\"");
    // An entry no replay confirmed, one that does not exist, and paths that
    // are no entry have nothing to download.
    for (const char* path : {"/replay/2", "/replay/3", "/replay/0", "/replay/x", "/replay/1x",
                             "/replay/99999999999999999999"}) {
        httplib::Result none = client_->Get(path);
        ASSERT_TRUE(none) << path;
        EXPECT_EQ(none->status, 404) << path;
        EXPECT_NE(none->get_header_value("Content-Type"), "application/x-vexalon-replay") << path;
    }
    EXPECT_TRUE(contains(client_->Get("/replay/2")->body, "Entry 2 has no replay"));
    EXPECT_FALSE(contains(page->body, "href=\"/replay/2\""));
}

TEST_F(server_http_test, the_pages_carry_the_upload_form_when_replays_are_taken) {
    start();
    const std::string form =
        "<form class=\"send\" method=\"post\" action=\"/replay\" enctype=\"multipart/form-data\">";
    httplib::Result answer = submit("Ann", 100, "", 1);
    EXPECT_TRUE(contains(answer->body, form)) << answer->body;
    EXPECT_TRUE(contains(answer->body, "<input type=\"file\" id=\"replay\" name=\"replay\""));
    EXPECT_TRUE(contains(client_->Get("/")->body, form));
    EXPECT_FALSE(contains(client_->Get("/")->body, "<script"));
}

TEST_F(server_http_test, without_a_verifier_replays_are_not_taken) {
    settings_.verifier = dir_ + "/missing-verifier";
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    httplib::Result result = post_replay("Ann", best_game("Ann", 1230, 1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_TRUE(contains(result->body, "could not be verified")) << result->body;
    EXPECT_TRUE(verified_in(scores_json(), "Ann", 1230, false));
}

TEST_F(server_http_test, a_server_that_verifies_nothing_offers_no_form) {
    settings_.verifier.clear();
    start();
    // The search and the page number are forms too; the upload form is not there.
    EXPECT_FALSE(contains(submit("Ann", 100, "", 1)->body, "action=\"/replay\""));
    EXPECT_FALSE(contains(client_->Get("/")->body, "action=\"/replay\""));
    EXPECT_FALSE(contains(client_->Get("/confirmed")->body, "action=\"/replay\""));
    EXPECT_EQ(post_replay("", best_game("Ann", 100, 1))->status, 404);
}

std::string read_whole(const char* path) {
    std::string bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return bytes;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

// The game's own verifier on a real recorded game (the golden game that
// reaches the crossers, 820 points). It carries no submission (only a new
// best game's replay does), so it reproduces its game and still confirms
// nothing: not even an entry of that score. The same file with one byte of its data
// hash flipped is refused with the game's own reason.
TEST_F(server_http_test, the_games_own_verifier_runs_a_real_recorded_game) {
    settings_.verifier = VEXALON_GAME_BINARY;
    settings_.verifier_data = VEXALON_GAME_DATA;
    settings_.verify_seconds = 60;
    start();
    ASSERT_EQ(submit("Ann", 820, "", 1)->status, 200);
    std::string replay = read_whole(VEXALON_GOLDEN_DIR "/crossers.vxr");
    ASSERT_FALSE(replay.empty());

    httplib::Result result = post_replay("Ann", replay, "crossers.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "carries no submission")) << result->body;
    EXPECT_TRUE(verified_in(scores_json(), "Ann", 820, false));

    // Byte 10 is in the data hash (see docs/replays.md).
    replay[10] = static_cast<char>(replay[10] ^ 0xff);
    result = post_replay("", replay, "crossers.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "replay: crossers.vxr: recorded on other game data"))
        << result->body;
    EXPECT_FALSE(contains(result->body, "vexalon-replay-")) << result->body;
}

// The submission a best game's replay carries in its header (docs/replays.md
// has the layout), read from the bytes themselves rather than from the
// verifier, whose line the server reads.
struct carried_submission {
    int32_t final_score = -1;
    std::string name;
    int32_t score = 0;
    uint32_t rand = 0;
    std::string check;
};

uint32_t little_endian_at(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// False when the file is cut short before the end of its submission or
// carries none.
bool read_carried_submission(const std::string& file, carried_submission& out) {
    if (file.size() < 19 || file.compare(0, 4, "VXRP") != 0)
        return false;
    const size_t version_length = static_cast<unsigned char>(file[18]);
    const size_t flag_at = 51 + version_length;
    if (file.size() < flag_at + 2 || file[flag_at] != 1)
        return false;
    const size_t name_length = static_cast<unsigned char>(file[flag_at + 1]);
    const size_t name_at = flag_at + 2;
    if (file.size() < name_at + name_length + 40)
        return false;
    out.final_score = static_cast<int32_t>(little_endian_at(file, 35 + version_length));
    out.name = file.substr(name_at, name_length);
    out.score = static_cast<int32_t>(little_endian_at(file, name_at + name_length));
    out.rand = little_endian_at(file, name_at + name_length + 4);
    out.check = file.substr(name_at + name_length + 8, 32);
    return true;
}

// The submission line expected.txt gives for the golden game `file`, empty
// when it gives none.
std::string expected_submission_line(const std::string& file) {
    const std::string expected = read_whole(VEXALON_GOLDEN_DIR "/expected.txt");
    const size_t row = expected.find("\n" + file + " ");
    if (row == std::string::npos)
        return std::string();
    const size_t row_end = expected.find('\n', row + 1);
    const std::string text = expected.substr(row + 1, row_end - row - 1);
    const size_t at = text.find("submission ");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The golden best game carries a submission made with the shipped secret.
// With that secret on the server and the game's own verifier, it confirms
// exactly its own entry (not another game of the same name and score, which
// has another rand), gives its bytes back, and confirms nothing a second
// time. Beside it, a forged entry gets nothing from a real game that
// carries no submission (the golden game that reaches the crossers).
TEST_F(server_http_test, the_games_own_verifier_confirms_the_golden_best_game_alone) {
    if (std::string(VEXALON_SCORE_SECRET_DEFAULT) != VEXALON_SCORE_SECRET_SHIPPED)
        GTEST_SKIP() << "this build has a secret of its own, and the golden best game's "
                        "submission was made with the shipped one";
    settings_.secret = VEXALON_SCORE_SECRET_DEFAULT;
    settings_.verifier = VEXALON_GAME_BINARY;
    settings_.verifier_data = VEXALON_GAME_DATA;
    settings_.verify_seconds = 60;
    start();
    const std::string best = read_whole(VEXALON_GOLDEN_DIR "/best.vxr");
    carried_submission sent;
    ASSERT_TRUE(read_carried_submission(best, sent)) << "best.vxr carries no submission";
    EXPECT_EQ(sent.score, sent.final_score);
    const std::string line =
        replay_submission(sent.name, sent.score, static_cast<int>(sent.rand), settings_.secret);
    EXPECT_EQ(line.substr(line.size() - 32), sent.check) << "not made with this secret";
    EXPECT_EQ("submission " + line, expected_submission_line("best.vxr"));

    // Rank 1 mallory (forged with the public secret), rank 2 the same name
    // and score as the golden game's from another game, rank 3 the golden
    // game's own submission (entry 2). The other game comes first both by
    // arrival and by rand, so a lookup that ignored rand and check value
    // would find it first.
    const int other_rand = static_cast<int>(sent.rand + 999999) % 1000000;
    const int rand = static_cast<int>(sent.rand);
    ASSERT_EQ(submit(sent.name, sent.score, "", other_rand, settings_.secret)->status, 200);
    ASSERT_EQ(submit(sent.name, sent.score, "gold@example.org", rand, settings_.secret)->status,
              200);
    ASSERT_EQ(submit("mallory", 820, "", 4711, settings_.secret)->status, 200);

    httplib::Result result = post_replay("", best, "best.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_TRUE(contains(result->body, "Replay verified")) << result->body;
    const std::string points = std::to_string(sent.score) + " points";
    EXPECT_TRUE(contains(
        result->body, "<b class=\"name\">" + sent.name + "</b>&#39;s " + points + " are confirmed"))
        << result->body;
    const std::string json = scores_json();
    EXPECT_EQ(count_of(json, "\"verified\":true"), 1u) << json;
    const std::string entry = "\"name\":\"" + sent.name +
                              "\",\"score\":" + std::to_string(sent.score) +
                              ",\"date\":\"2026-06-17\",\"verified\":";
    EXPECT_TRUE(contains(json, "{\"rank\":2," + entry + "false}")) << json;
    EXPECT_TRUE(contains(json, "{\"rank\":3," + entry + "true,\"replay\":\"/replay/2\"}")) << json;

    httplib::Result download = client_->Get("/replay/2");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200);
    EXPECT_TRUE(download->body == best) << "the download differs from the upload";
    EXPECT_EQ(client_->Get("/replay/1")->status, 404);

    // The same bytes again, under another name: refused without a change.
    result = post_replay("", best, "again.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "already")) << result->body;
    EXPECT_EQ(scores_json(), json);

    // A real game without a submission, uploaded for the forged entry of its
    // score: it reproduces its game and still confirms nothing.
    const std::string crossers = read_whole(VEXALON_GOLDEN_DIR "/crossers.vxr");
    ASSERT_FALSE(crossers.empty());
    result = post_replay("mallory", crossers, "crossers.vxr");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "carries no submission")) << result->body;
    EXPECT_TRUE(verified_in(scores_json(), "mallory", 820, false));
    EXPECT_EQ(scores_json(), json);
    EXPECT_FALSE(contains(client_->Get("/")->body, "mallory <span class=\"mark\""));
}

}  // namespace
