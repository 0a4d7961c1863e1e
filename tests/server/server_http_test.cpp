// The server over loopback: a real score_server on 127.0.0.1 and a free port,
// a SQLite store in a scratch folder, requests made with cpp-httplib's client.
// The clocks are the test's own, so the rate limit's minute passes on demand.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "server/score_server.h"
#include "server/sqlite_store.h"
#include "server_test_support.h"

namespace {

const std::string secret = "Http7Test!";
int64_t fake_wall = 1781654400;  // 2026-06-17 00:00:00 UTC
int64_t fake_steady = 5000;
int64_t wall_clock() {
    return fake_wall;
}
int64_t steady_clock() {
    return fake_steady;
}

// A verifier that follows the game's contract, driven by the replay's text:
// "match:S", "differ:S", "slow", "chatter"; anything else is unusable. It
// notes the file it was given and that file's mode beside itself.
const char* const fake_verifier =
    "#!/bin/sh\n"
    "[ \"$1\" = --verify ] || exit 3\n"
    "here=$(dirname \"$0\")\n"
    "echo \"$2\" >\"$here/last_path\"\n"
    "pwd >\"$here/last_folder\"\n"
    "stat -c %a \"$2\" >\"$here/last_mode\"\n"
    "content=$(cat \"$2\")\n"
    "case \"$content\" in\n"
    "match:*) echo \"score ${content#match:}, passes 4242, state hash matches\"; exit 0;;\n"
    "differ:*) echo \"score ${content#differ:}, passes 17, state hash differs\"; exit 1;;\n"
    "slow) exec sleep 30;;\n"
    "chatter) echo \"all fine\"; exit 0;;\n"
    "*) echo \"not a replay file: bad header\" >&2; exit 2;;\n"
    "esac\n";

class server_http_test : public ::testing::Test {
protected:
    void SetUp() override {
        fake_wall = 1781654400;
        fake_steady = 5000;
        dir_ = make_scratch_dir("vexalon-http");
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(write_text_file(dir_ + "/verifier", fake_verifier, 0755));
        store_.reset(new sqlite_store(dir_ + "/scores.db"));
        std::string error;
        ASSERT_TRUE(store_->open(error)) << error;
        settings_.secret = secret;
        settings_.per_minute = 1000;
        settings_.max_body_bytes = 64 * 1024;
        settings_.max_headers = 20;
        settings_.verifier = dir_ + "/verifier";
        settings_.verifier_data = dir_ + "/data";
        ASSERT_EQ(mkdir(settings_.verifier_data.c_str(), 0755), 0);
        settings_.verify_seconds = 2;
        settings_.log_requests = false;
        settings_.wall_clock = wall_clock;
        settings_.steady_clock = steady_clock;
    }
    void start() {
        server_.reset(new score_server(settings_, *store_));
        std::string error;
        ASSERT_TRUE(server_->bind("127.0.0.1", 0, error)) << error;
        thread_ = std::thread([this] { server_->run(); });
        client_.reset(new httplib::Client("127.0.0.1", server_->port()));
        client_->set_read_timeout(20, 0);
        // The first answer shows the server is serving.
        ASSERT_TRUE(client_->Get("/")) << "no answer from the server";
    }
    void TearDown() override {
        if (server_) {
            server_->stop();
            thread_.join();
        }
        store_.reset();
        remove_tree(dir_);
    }
    httplib::Result submit(const std::string& name, int score, const std::string& email, int rand,
                           const std::string& with_secret = secret) {
        return client_->Get(
            ("/score.php?" + game_query(name, score, email, rand, with_secret)).c_str());
    }
    httplib::Result post_replay(const std::string& name, const std::string& content) {
        httplib::MultipartFormDataItems items = {
            {"name", name, "", ""},
            {"replay", content, "best.vxr", "application/octet-stream"},
        };
        return client_->Post("/replay", items);
    }

    std::string dir_;
    server_settings settings_;
    std::unique_ptr<sqlite_store> store_;
    std::unique_ptr<score_server> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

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
        for (size_t at = body.find("<tr><td"); at != std::string::npos;
             at = body.find("<tr><td", at + 1))
            ++count;
        return count;
    };
    httplib::Result first = client_->Get("/");
    ASSERT_TRUE(first);
    EXPECT_EQ(rows(first->body), 50u);
    EXPECT_TRUE(contains(first->body,
                         "<tr><td class=\"n\">1</td><td class=\"name\">P120</td><td "
                         "class=\"n\">1200</td><td class=\"date\">2026-10-15</td></tr>"))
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

TEST_F(server_http_test, a_replay_that_reproduces_a_stored_score_marks_it) {
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    ASSERT_EQ(submit("Bob", 1230, "", 2)->status, 200);
    httplib::Result result = post_replay("Ann", "match:1230");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_TRUE(contains(result->body, "Replay verified")) << result->body;
    httplib::Result json = client_->Get("/api/scores");
    EXPECT_TRUE(contains(json->body,
                         "\"name\":\"Ann\",\"score\":1230,\"date\":\"2026-06-17\","
                         "\"verified\":true"))
        << json->body;
    EXPECT_TRUE(contains(json->body,
                         "\"name\":\"Bob\",\"score\":1230,\"date\":\"2026-06-17\","
                         "\"verified\":false"))
        << json->body;
    EXPECT_TRUE(contains(client_->Get("/")->body, "Ann <span class=\"mark\""));

    // The file went to a private temporary file that is gone afterwards.
    std::string path;
    std::string mode;
    FILE* noted = fopen((dir_ + "/last_path").c_str(), "r");
    ASSERT_TRUE(noted);
    char line[512] = "";
    ASSERT_TRUE(fgets(line, sizeof line, noted));
    fclose(noted);
    path = line;
    path.pop_back();
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0) << path << " was left behind";
    noted = fopen((dir_ + "/last_mode").c_str(), "r");
    ASSERT_TRUE(noted && fgets(line, sizeof line, noted));
    fclose(noted);
    EXPECT_STREQ(line, "600\n");
    // It ran in the game's data folder, which it checks the replay against.
    noted = fopen((dir_ + "/last_folder").c_str(), "r");
    ASSERT_TRUE(noted && fgets(line, sizeof line, noted));
    fclose(noted);
    EXPECT_EQ(std::string(line), dir_ + "/data\n");
}

TEST_F(server_http_test, replays_that_prove_nothing_are_refused_with_their_reason) {
    settings_.verify_seconds = 1;
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    struct row {
        std::string name;
        std::string content;
        int status;
        const char* words;
    };
    const row rows[] = {
        {"Ann", "differ:1230", 400, "does not reproduce"},
        {"Ann", "match:1240", 400, "no entry of Ann with that score"},
        {"Bob", "match:1230", 400, "no entry of Bob"},
        {"Ann", "junk", 400, "not a usable replay: not a replay file: bad header"},
        {"Ann", "slow", 400, "did not finish within 1 seconds"},
        {"Ann", "chatter", 500, "could not be verified"},
        {"", "match:1230", 400, "Field &quot;name&quot;"},
        {std::string(20, 'A'), "match:1230", 400, "Field &quot;name&quot;"},
        {"Ann", "", 400, "Field &quot;replay&quot;"},
    };
    for (const row& r : rows) {
        httplib::Result result = post_replay(r.name, r.content);
        ASSERT_TRUE(result) << r.content;
        EXPECT_EQ(result->status, r.status) << r.content << "\n" << result->body;
        EXPECT_TRUE(contains(result->body, r.words)) << r.content << "\n" << result->body;
    }
    EXPECT_TRUE(contains(client_->Get("/api/scores")->body, "\"verified\":false"));
}

TEST_F(server_http_test, without_a_verifier_replays_are_not_taken) {
    settings_.verifier = dir_ + "/missing-verifier";
    start();
    ASSERT_EQ(submit("Ann", 1230, "", 1)->status, 200);
    httplib::Result result = post_replay("Ann", "match:1230");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_TRUE(contains(result->body, "could not be verified")) << result->body;
}

// The game's own verifier on a real recorded game (the golden game that
// reaches the crossers, 820 points): the entry with that name and score is
// marked, another score of the same name is not; the same file with one byte
// of its data hash flipped is refused with the game's own reason.
TEST_F(server_http_test, the_games_own_verifier_marks_the_entry_its_replay_reproduces) {
    settings_.verifier = VEXALON_GAME_BINARY;
    settings_.verifier_data = VEXALON_GAME_DATA;
    settings_.verify_seconds = 60;
    start();
    ASSERT_EQ(submit("Ann", 820, "", 1)->status, 200);
    ASSERT_EQ(submit("Ann", 300, "", 2)->status, 200);
    std::string replay;
    FILE* file = fopen(VEXALON_GOLDEN_DIR "/crossers.vxr", "rb");
    ASSERT_TRUE(file);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        replay.append(buffer, got);
    fclose(file);

    httplib::Result result = post_replay("Ann", replay);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_TRUE(contains(result->body, "Replay verified")) << result->body;
    const std::string json = client_->Get("/api/scores")->body;
    EXPECT_TRUE(contains(json,
                         "\"name\":\"Ann\",\"score\":820,\"date\":\"2026-06-17\","
                         "\"verified\":true"))
        << json;
    EXPECT_TRUE(contains(json,
                         "\"name\":\"Ann\",\"score\":300,\"date\":\"2026-06-17\","
                         "\"verified\":false"))
        << json;

    // Byte 10 is in the data hash (see docs/replays.md).
    replay[10] = static_cast<char>(replay[10] ^ 0xff);
    result = post_replay("Ann", replay);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(contains(result->body, "recorded on other game data")) << result->body;
}

}  // namespace
