// The fixture of the server's loopback tests: a real score_server on
// 127.0.0.1 and a free port, a SQLite store in a scratch folder, a stand-in
// verifier, requests made with cpp-httplib's client. The clocks are the
// test's own, so the rate limit's minute passes on demand.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "server/score_server.h"
#include "server/sqlite_store.h"
#include "server_test_support.h"

const std::string secret = "Http7Test!";
inline int64_t fake_wall = 1781654400;  // 2026-06-17 00:00:00 UTC
inline int64_t fake_steady = 5000;
inline int64_t wall_clock() {
    return fake_wall;
}
inline int64_t steady_clock() {
    return fake_steady;
}

// A verifier that follows the game's contract, driven by the replay's first
// line: "match:S", "differ:S", "slow", "chatter"; anything else is unusable,
// with the game's message that names the file by the path it was given. The
// replay's second line, when there is one, is the verifier's second line
// (the submission the replay carries). It notes the file it was given and
// that file's mode beside itself.
inline const char* const fake_verifier =
    "#!/bin/sh\n"
    "[ \"$1\" = --verify ] || exit 3\n"
    "here=$(dirname \"$0\")\n"
    "echo \"$2\" >\"$here/last_path\"\n"
    "pwd >\"$here/last_folder\"\n"
    "stat -c %a \"$2\" >\"$here/last_mode\"\n"
    "content=$(head -n 1 \"$2\")\n"
    "line=$(sed -n 2p \"$2\")\n"
    "say() { echo \"$1\"; [ -z \"$line\" ] || echo \"$line\"; }\n"
    "case \"$content\" in\n"
    "match:*) say \"score ${content#match:}, passes 4242, state hash matches\"; exit 0;;\n"
    "differ:*) say \"score ${content#differ:}, passes 17, state hash differs\"; exit 1;;\n"
    "slow) exec sleep 30;;\n"
    "chatter) echo \"all fine\"; exit 0;;\n"
    "*) echo \"replay: $2: not a Vexalon replay\" >&2; exit 2;;\n"
    "esac\n";

// What the stand-in makes of a best game's replay: it reproduces `reaches`
// points and carries the submission of `name`, `score` and `rand` made with
// `with_secret`.
inline std::string best_game(const std::string& name, int score, int rand,
                             const std::string& with_secret = secret, int reaches = -1) {
    return "match:" + std::to_string(reaches < 0 ? score : reaches) + "\nsubmission " +
           replay_submission(name, score, rand, with_secret) + "\n";
}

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
        settings_.refused_per_minute = 1000;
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
    // An upload as the page's form sends it; `name` is the field older
    // clients sent, which the server ignores.
    httplib::Result post_replay(const std::string& name, const std::string& content,
                                const std::string& filename = "best.vxr") {
        httplib::MultipartFormDataItems items = {
            {"replay", content, filename, "application/octet-stream"},
        };
        if (!name.empty())
            items.push_back({"name", name, "", ""});
        return client_->Post("/replay", items);
    }
    std::string scores_json() { return client_->Get("/api/scores?limit=100")->body; }
    // The text of `path` beside the verifier, without its line end.
    std::string noted(const char* name) {
        std::string text;
        FILE* file = fopen((dir_ + "/" + name).c_str(), "r");
        char line[512] = "";
        if (file && fgets(line, sizeof line, file))
            text = line;
        if (file)
            fclose(file);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string dir_;
    server_settings settings_;
    std::unique_ptr<sqlite_store> store_;
    std::unique_ptr<score_server> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
