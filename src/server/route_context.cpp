#include "server/route_context.h"

// Scripts are never needed: the pages are static HTML with inline style, so
// even a name that slipped past the escapes could run nothing.
void page_headers(http_response& response) {
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

void send_page(http_response& response, int status, const std::string& page) {
    page_headers(response);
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
