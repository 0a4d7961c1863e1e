// The hall of fame's HTTP side on cpp-httplib: GET /score.php takes the
// game's submissions, GET / shows the hall of fame, GET /api/scores gives it
// as JSON, POST /replay marks the entry a replay belongs to once the game's
// verifier has reproduced it, GET /replay/<id> gives that replay back. The store and the
// settings are handed in; the caller owns the store and closes it after run()
// has returned.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "server/rate_limit.h"
#include "server/score_store.h"

struct server_settings {
    // The check secret shared with the game; never logged or shown.
    std::string secret;
    // Submissions (and replays) per client address in any minute; 0 = no limit.
    int per_minute = 10;
    // Largest request body (a replay upload), in bytes.
    size_t max_body_bytes = 1024 * 1024;
    // Most header lines a request may carry.
    size_t max_headers = 64;
    // The replay verifier program; empty turns POST /replay off.
    std::string verifier;
    // The folder the verifier runs in: the game's data, which it checks the
    // replay against. Empty: the server's working folder.
    std::string verifier_data;
    int verify_seconds = 60;
    // One line per request on standard error (address, method, path, status).
    bool log_requests = true;
    // Clocks, for tests: seconds since 1970 for the stored time, and any
    // steady seconds for the rate limit. Null means the system's.
    int64_t (*wall_clock)() = nullptr;
    int64_t (*steady_clock)() = nullptr;
};

class score_server {
public:
    score_server(const server_settings& settings, score_store& store);
    ~score_server();
    score_server(const score_server&) = delete;
    score_server& operator=(const score_server&) = delete;

    // Binds to `host` and `port` (0: any free port). False with the reason.
    bool bind(const std::string& host, int port, std::string& error);
    // The bound port.
    int port() const { return port_; }
    // Serves until stop(); returns once the requests under way are answered.
    void run();
    // Stops accepting; safe from another thread (not from a signal handler).
    void stop();

private:
    struct http;
    void install_routes();

    server_settings settings_;
    score_store& store_;
    rate_limit limit_;
    std::unique_ptr<http> http_;
    int port_ = 0;
};
