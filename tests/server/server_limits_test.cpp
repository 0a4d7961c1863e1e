// The server's transport over loopback (server_http_fixture.h): methods and
// routes, the separate count of refusals, header, body and connection
// limits, the head deadline and the trusted proxy's client address, with
// requests written by hand where the test must control every byte.
#include <poll.h>
#include <sys/socket.h>

#include <vector>

#include "server_http_fixture.h"

namespace {

class server_limits_test : public server_http_test {};

// A request written by hand, so the test controls every byte of its head.
std::string raw_request(int port, const std::string& head, const char* from = "127.0.0.1") {
    const int fd = connect_from(from, port);
    if (fd < 0)
        return std::string();
    send_all(fd, head);
    const std::string reply = read_reply(fd, 5000);
    close(fd);
    return reply;
}

TEST_F(server_limits_test, head_changes_nothing_and_other_methods_get_405_with_allow) {
    start();
    const std::string query = game_query("Ann", 100, "", 1, secret);
    struct row {
        const char* method;
        std::string target;
        int status;
        const char* allow;
    };
    const row rows[] = {
        {"HEAD", "/score.php?" + query, 200, ""},
        {"HEAD", "/score.php?" + game_query("Ann", 100, "", 1, "Wrong12345"), 400, ""},
        {"HEAD", "/", 200, ""},
        {"HEAD", "/api/scores", 200, ""},
        {"PUT", "/score.php?" + query, 405, "GET, HEAD"},
        {"DELETE", "/score.php?" + query, 405, "GET, HEAD"},
        {"OPTIONS", "/", 405, "GET, HEAD"},
        {"POST", "/api/scores", 405, "GET, HEAD"},
        {"GET", "/replay", 405, "POST"},
        {"HEAD", "/replay", 405, "POST"},
        {"DELETE", "/replay/1", 405, "GET, HEAD"},
        {"PUT", "/nothing", 404, ""},
    };
    for (const row& r : rows) {
        const std::string reply =
            raw_request(server_->port(), std::string(r.method) + " " + r.target +
                                             " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                                             "Connection: close\r\n\r\n");
        EXPECT_EQ(reply_status(reply), r.status) << r.method << " " << r.target << "\n" << reply;
        const std::string allow = std::string("\r\nAllow: ") + r.allow + "\r\n";
        EXPECT_EQ(contains(reply, allow), *r.allow != 0) << r.method << " " << r.target;
        if (std::string(r.method) == "HEAD") {
            EXPECT_EQ(reply.find("<html"), std::string::npos) << reply;
        }
    }
    // Nothing was stored by the HEAD of a valid submission.
    EXPECT_TRUE(contains(scores_json(), "\"total\":0")) << scores_json();
    EXPECT_EQ(submit("Ann", 100, "", 1)->status, 200);
    EXPECT_TRUE(contains(submit("Ann", 100, "", 1)->body, "Already recorded"));
}

TEST_F(server_limits_test, garbage_from_an_address_does_not_use_up_its_players_quota) {
    settings_.per_minute = 2;
    settings_.refused_per_minute = 5;
    start();
    const char* garbage[] = {
        "/score.php?gid=1", "/nothing",  "/api/scores?limit=x", "/score.php?player=x",
        "/?offset=-1",      "/replay/0", "/score.php",          "/api/scores?x=1&limit=0",
    };
    int refused = 0;
    int limited = 0;
    for (const char* path : garbage) {
        httplib::Result result = client_->Get(path);
        ASSERT_TRUE(result) << path;
        if (result->status == 429)
            ++limited;
        else if (result->status == 400 || result->status == 404)
            ++refused;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(limited, 3);
    EXPECT_TRUE(contains(client_->Get("/nothing")->body, "Too many refused requests"));
    // The player at the same address still has the whole quota.
    EXPECT_EQ(submit("Ann", 100, "", 1)->status, 200);
    EXPECT_EQ(submit("Ann", 110, "", 2)->status, 200);
    httplib::Result over = submit("Ann", 120, "", 3);
    EXPECT_EQ(over->status, 429);
    EXPECT_TRUE(contains(over->body, "Too many submissions")) << over->body;
    // Reading is never limited.
    EXPECT_EQ(client_->Get("/")->status, 200);
    // A minute later both counts start again.
    fake_steady += 61;
    EXPECT_EQ(client_->Get("/nothing")->status, 404);
    EXPECT_EQ(submit("Ann", 120, "", 3)->status, 200);
}

TEST_F(server_limits_test, header_lines_up_to_the_limit_pass_and_one_more_is_refused) {
    settings_.max_headers = 20;
    start();
    for (int lines : {1, 19, 20, 21, 40}) {
        std::string head = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        for (int i = 2; i < lines; ++i)
            head += "X-Line-" + std::to_string(i) + ": 1\r\n";
        const std::string reply = raw_request(server_->port(), head + "\r\n");
        EXPECT_EQ(reply_status(reply), lines <= 20 ? 200 : 431) << lines << " lines";
    }
    // Header bytes are capped as they arrive, whatever the count of lines.
    const std::string reply = raw_request(
        server_->port(), "GET / HTTP/1.1\r\nX-Big: " + std::string(40 * 1024, 'b') + "\r\n\r\n");
    EXPECT_GE(reply_status(reply), 400) << reply.substr(0, 200);
    EXPECT_EQ(client_->Get("/")->status, 200);
}

TEST_F(server_limits_test, a_body_past_the_cap_is_refused_however_it_is_framed) {
    start();
    // A length far past the cap: refused from the head alone, at once.
    int fd = connect_from("127.0.0.1", server_->port());
    ASSERT_GE(fd, 0);
    long long began = steady_ms();
    ASSERT_TRUE(send_all(fd,
                         "POST /replay HTTP/1.1\r\nHost: x\r\nContent-Type: "
                         "multipart/form-data; boundary=b\r\nContent-Length: 2147483648\r\n\r\n"));
    std::string reply = read_reply(fd, 5000, 4096);
    EXPECT_EQ(reply_status(reply), 413) << reply;
    EXPECT_LT(steady_ms() - began, 2000);
    close(fd);
    // Chunked: no length to judge by; the count of bytes stops it.
    fd = connect_from("127.0.0.1", server_->port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_all(fd,
                         "POST /replay HTTP/1.1\r\nHost: x\r\nContent-Type: "
                         "multipart/form-data; boundary=b\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'c') + "\r\n";
    size_t sent = 0;
    char first;
    // Sends until the answer comes (a client that kept on sending into a
    // closed connection would lose the answer to the reset).
    while (sent < 64u * 1024 * 1024 && recv(fd, &first, 1, MSG_DONTWAIT | MSG_PEEK) < 0 &&
           send_all(fd, chunk))
        sent += 0x4000;
    reply = read_reply(fd, 5000, 4096);
    EXPECT_EQ(reply_status(reply), 413) << reply;
    EXPECT_TRUE(contains(reply, "larger than this server takes")) << reply;
    EXPECT_LT(sent, 32u * 1024 * 1024) << "the server kept reading past the cap";
    close(fd);
    EXPECT_EQ(client_->Get("/")->status, 200);
}

TEST_F(server_limits_test, a_head_that_trickles_is_cut_at_its_deadline) {
    settings_.head_ms = 400;
    start();
    const int fd = connect_from("127.0.0.7", server_->port());
    ASSERT_GE(fd, 0);
    const long long began = steady_ms();
    bool open = true;
    // One byte every 50 ms: never idle, yet the head is never finished.
    for (int i = 0; i < 80 && open; ++i) {
        open = send_all(fd, "G");
        struct pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, 50) > 0) {
            char byte;
            open = recv(fd, &byte, 1, 0) > 0;
        }
    }
    const long long lasted = steady_ms() - began;
    close(fd);
    EXPECT_FALSE(open) << "a trickled head was still open after " << lasted << " ms";
    EXPECT_LT(lasted, 2000);
    EXPECT_EQ(client_->Get("/")->status, 200);
}

TEST_F(server_limits_test, connections_per_address_are_capped_and_others_still_served) {
    settings_.per_address = 3;
    start();
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(connect_from("127.0.0.9", server_->port()));
        ASSERT_GE(idle.back(), 0);
    }
    // Give the server the time to take the three.
    usleep(200 * 1000);
    const std::string refused =
        raw_request(server_->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "127.0.0.9");
    EXPECT_EQ(reply_status(refused), 0) << refused;
    const std::string other = raw_request(
        server_->port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "127.0.0.10");
    EXPECT_EQ(reply_status(other), 200);
    close(idle[0]);
    usleep(200 * 1000);
    const std::string again = raw_request(
        server_->port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "127.0.0.9");
    EXPECT_EQ(reply_status(again), 200);
    for (size_t i = 1; i < idle.size(); ++i)
        close(idle[i]);
}

TEST_F(server_limits_test, the_client_address_comes_from_the_proxy_only_when_it_is_trusted) {
    struct row {
        const char* trusted;
        const char* from;
        const char* named[2];
        int second_status;
    };
    // One submission a minute per address, from two clients the proxy names:
    // counted apart only when the header comes from the trusted proxy and
    // names an address.
    const row rows[] = {
        {"127.0.0.1", "127.0.0.1", {"203.0.113.5", "198.51.100.7"}, 200},
        {"", "127.0.0.1", {"203.0.113.5", "198.51.100.7"}, 429},
        {"127.0.0.1", "127.0.0.12", {"203.0.113.5", "198.51.100.7"}, 429},
        {"127.0.0.1", "127.0.0.1", {"203.0.113.5", "<b>x</b>"}, 200},
        {"127.0.0.1", "127.0.0.1", {"<b>x</b>", "<i>y</i>"}, 429},
    };
    for (const row& r : rows) {
        TearDown();
        SetUp();
        settings_.per_minute = 1;
        settings_.trusted_proxy = r.trusted;
        start();
        int statuses[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const std::string reply = raw_request(
                server_->port(),
                "GET /score.php?" + game_query("P" + std::to_string(i), 10, "", i, secret) +
                    " HTTP/1.1\r\nHost: x\r\nX-Real-IP: " + r.named[i] +
                    "\r\nConnection: close\r\n\r\n",
                r.from);
            statuses[i] = reply_status(reply);
        }
        EXPECT_EQ(statuses[0], 200) << r.trusted << " " << r.from;
        EXPECT_EQ(statuses[1], r.second_status) << r.trusted << " " << r.from;
        server_->stop();
        thread_.join();
        server_.reset();
    }
}

}  // namespace
