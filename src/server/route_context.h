// What the score server's route handlers share (the settings, the store, the
// limits) and the way they answer with a page, so that handlers in other
// units (the browser build's) answer as the hall of fame does.
#pragma once

#include <atomic>
#include <string>

#include "server/http_transport.h"
#include "server/rate_limit.h"
#include "server/score_server.h"
#include "server/score_store.h"

struct route_context {
    server_settings settings;
    score_store& store;
    // Stored submissions and verified replays, and refusals, counted apart.
    rate_limit limit;
    rate_limit refused;
    // Replays verified at the same time: each is a whole game run.
    std::atomic<int> verifying{0};

    route_context(const server_settings& s, score_store& st)
        : settings(s), store(st), limit(s.per_minute), refused(s.refused_per_minute) {}
};

// The headers of the hall of fame's own answers: a policy that runs no
// script at all, nosniff and no referrer.
void page_headers(http_response& response);

// Answers `status` with the HTML `page` and page_headers.
void send_page(http_response& response, int status, const std::string& page);

// Answers `status` with the JSON `json` and page_headers.
void send_json(http_response& response, int status, const std::string& json);

// The confirmed replay of entry `id` into `entry`; false when there is none
// or it cannot be read, `response` then holding the page that says so (404
// or 503, the failure also logged).
bool find_confirmed_replay(score_store& store, int64_t id, confirmed_replay& entry,
                           http_response& response);
