// The score server's routes of the game's browser build: the game in the
// page, a confirmed entry's replay watched in the page, and the build's own
// files. Without a build folder each answers 404 with the server's page.
#pragma once

#include <stdint.h>

#include "server/http_transport.h"
#include "server/routes.h"

// GET /play: the build's play.html.
void route_play(route_context& context, const http_request& request, int64_t,
                http_response& response);

// GET /watch/<id>: the build's watch.html, when entry `id` has the replay that
// confirmed it (the page fetches it from /replay/<id>).
void route_watch(route_context& context, const http_request& request, int64_t id,
                 http_response& response);

// GET /web/<name>: one file of the build's folder.
void route_web_file(route_context& context, const http_request& request, int64_t,
                    http_response& response);
