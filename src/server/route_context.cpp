/*
 * Helpers the routes share for building answers: security headers on every HTML page and JSON
 * answer, then status, content type and body. find_confirmed_replay turns the store's replay
 * lookup either into a go-ahead or into a finished error page.
 */
#include "server/route_context.h"

#include <stdio.h>

#include "server/pages.h"

// Scripts are never needed: the pages are static HTML with inline style, so
// even a name that slipped past the escapes could run nothing.
void page_headers(http_response& response) {
    // Images may come only from the page's own origin; nothing else may load.
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

void send_page(http_response& response, int status, const std::string& page) {
    page_headers(response);
    // send_page and send_json differ only in content type.
    response.status = status;
    response.content_type = "text/html; charset=utf-8";
    response.body = page;
}

void send_json(http_response& response, int status, const std::string& json) {
    page_headers(response);
    response.status = status;
    response.content_type = "application/json";
    response.body = json;
}

// True only when the replay was found; on false the response already holds a complete error page.
bool find_confirmed_replay(score_store& store, int64_t id, confirmed_replay& entry,
                           http_response& response) {
    std::string error;
    const lookup_status found = store.replay_of(id, entry, error);
    // A store failure is logged with its reason on standard error, while the client gets only a
    // 503 page.
    if (found == lookup_status::failed) {
        fprintf(stderr, "vexalon-scores: reading a replay failed: %s\n", error.c_str());
        send_page(response, 503,
                  message_page("Not available", "The replay cannot be read just now."));
        return false;
    }
    // An entry with no confirming replay is a 404 naming the id.
    if (found == lookup_status::missing) {
        send_page(response, 404,
                  message_page("No replay here", "Entry " + std::to_string(id) +
                                                     " has no replay that confirmed it."));
        return false;
    }
    return true;
}
