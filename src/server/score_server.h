// The hall of fame's handlers and route table over the HTTP transport
// (http_transport.h, libmicrohttpd): GET /score.php takes the
// game's submissions, GET / shows the hall of fame, GET /search finds names
// in it, GET /confirmed lists the confirmed scores, GET /api/scores gives it
// as JSON, POST /replay marks the entry a replay belongs to once the game's
// verifier has reproduced it, GET /replay/<id> gives that replay back; with
// a browser build, GET /play runs the game in the page, GET /watch/<id>
// plays a confirmed entry's replay there and GET /web/<name> serves the
// build's files. The store and the
// settings are handed in; the caller owns the store and closes it after run()
// has returned.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "server/http_transport.h"
#include "server/rate_limit.h"
#include "server/score_store.h"

struct server_settings {
    // The check secret shared with the game; never logged or shown.
    std::string secret;
    // Stored submissions and verified replays per client address in any
    // minute; 0 = no limit.
    int per_minute = 10;
    // Refused requests (bad submissions, unknown pages, wrong methods) per
    // client address in any minute before they are answered 429; counted
    // apart, so garbage from an address never uses up a player's quota there.
    int refused_per_minute = 60;
    // Open connections from one address and in all.
    int per_address = 16;
    int max_connections = 512;
    // Deadlines for a request's head and body, in milliseconds.
    int head_ms = 5000;
    int body_ms = 30000;
    // The proxy in front (its address as the server sees it) whose X-Real-IP
    // header names the client; empty trusts no header.
    std::string trusted_proxy;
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
    // The folder of the game's browser build, its real path as
    // check_web_dir (web_files.h) gives it: served under /web/, with /play
    // and /watch/<id>. Empty: those answer 404 and no page links to them.
    std::string web_dir;
    // The main table lists only the scores a replay confirmed; every score
    // is still stored, searched and ranked among all.
    bool confirmed_only = false;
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
    int port() const { return transport_.port(); }
    // Serves until stop(); returns once the requests under way are answered.
    void run();
    // Stops accepting; safe from another thread (not from a signal handler).
    void stop();

    struct handlers;

private:
    std::unique_ptr<handlers> handlers_;
    http_transport transport_;
};
