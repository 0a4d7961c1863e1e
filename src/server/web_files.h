// The game's browser build as the hall of fame serves it: one flat folder of
// plain files (play.html, watch.html, the script, the WebAssembly and the
// data package). Only names of [a-z0-9_.-] without a leading dot are served,
// only regular files whose real place is inside the folder, each with its
// type, revalidation headers (the build's names carry no content hash, so
// every answer is checked again with its ETag) and a policy that lets the
// page run its own script and WebAssembly and nothing else.
#pragma once

#include <string>

#include "server/http_transport.h"

// Whether `name` may be served from the folder: 1 to 128 bytes of a-z, 0-9,
// "_", "." and "-", not starting with ".".
bool plain_web_name(const std::string& name);

// The Content-Type of a served file, by its name's extension.
const char* web_type_of(const std::string& name);

// Whether an Accept-Encoding value takes gzip ("gzip" or "*" with a q above
// 0, gzip not refused by name).
bool accepts_gzip(const std::string& accept_encoding);

// Whether an If-None-Match value names `etag` ("*" names any; the weak
// comparison, so "W/" prefixes do not count).
bool etag_listed(const std::string& if_none_match, const std::string& etag);

// `seconds` since 1970 as an HTTP date, "Thu, 17 Dec 2026 11:25:00 GMT",
// whatever the process's locale.
std::string http_date(int64_t seconds);

// The real path of the folder `dir` when it is one that holds play.html and
// watch.html as regular files; false with one line of reason otherwise.
bool check_web_dir(const std::string& dir, std::string& real_dir, std::string& error);

// The headers every answer of the browser build carries: its content policy,
// nosniff and no referrer.
void web_page_headers(http_response& response);

// Answers a GET or HEAD of `name` from the folder `real_dir` (as
// check_web_dir gave it): 200 with the file (its precompressed "name.gz"
// when there is one and the client takes gzip) or 304 when the client's
// copy is current. False, with `response` untouched, when there is no such
// plain name, regular file inside the folder; the caller answers 404.
bool serve_web_file(const std::string& real_dir, const std::string& name,
                    const http_request& request, http_response& response);
