// The score server's route table: method and path to a handler, one table
// line a route. A path the table knows under another method is answered 405
// with the methods it takes; HEAD is taken wherever GET is, and the handler
// sees the method, so it can answer without changing anything.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "server/http_transport.h"

// What the handlers share (the store, the settings, the limits); defined by
// the server that owns the table.
struct route_context;

typedef void (*route_handler)(route_context& context, const http_request& request, int64_t id,
                              http_response& response);

struct route {
    const char* method;
    // An exact path, or one ending in "{id}": 1 to 15 digits there, or in
    // "{name}": one or more bytes without a "/" there (the handler reads and
    // checks them in the request's path).
    const char* pattern;
    route_handler handler;
};

enum class route_result { found, wrong_method, not_found };

struct route_match {
    route_result result = route_result::not_found;
    route_handler handler = nullptr;
    // The digits of "{id}", when the pattern has it.
    int64_t id = 0;
    // For wrong_method: the methods the path takes, "GET, HEAD".
    std::string allow;
};

// The line of `table` (`count` lines) that takes `method` on `path`.
route_match find_route(const route* table, size_t count, const std::string& method,
                       const std::string& path);
