#include "server/web_routes.h"

#include <stdio.h>

#include "server/pages.h"
#include "server/route_context.h"
#include "server/web_files.h"

namespace {

void not_served(http_response& response) {
    send_page(response, 404,
              message_page("Not served here",
                           "This hall of fame does not serve the game for the browser."));
}

// `name` of the build's folder, or the server's 404 page when it is gone.
void serve_or_refuse(route_context& context, const std::string& name, const http_request& request,
                     http_response& response) {
    if (context.settings.web_dir.empty()) {
        not_served(response);
        return;
    }
    if (!serve_web_file(context.settings.web_dir, name, request, response))
        send_page(response, 404, message_page("Request refused", "There is no such page here."));
}

}  // namespace

void route_play(route_context& context, const http_request& request, int64_t,
                http_response& response) {
    serve_or_refuse(context, "play.html", request, response);
}

void route_watch(route_context& context, const http_request& request, int64_t id,
                 http_response& response) {
    if (context.settings.web_dir.empty()) {
        not_served(response);
        return;
    }
    // The same look-up as the download's, so the page is there exactly when
    // the replay it fetches is.
    confirmed_replay entry;
    if (!find_confirmed_replay(context.store, id, entry, response))
        return;
    serve_or_refuse(context, "watch.html", request, response);
}

void route_web_file(route_context& context, const http_request& request, int64_t,
                    http_response& response) {
    // The route's pattern holds the name after "/web/", without a "/".
    serve_or_refuse(context, request.path.substr(5), request, response);
}
