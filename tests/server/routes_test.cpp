// The route table and the query reading on their own: which line a method and
// a path reach, what a known path under another method allows, and how query
// values decode.
#include <gtest/gtest.h>

#include "server/http_text.h"
#include "server/routes.h"

namespace {

// Three handlers told apart by their addresses; never called, so the
// server's context type stays the server's.
void first(route_context&, const http_request&, int64_t, http_response&) {}
void second(route_context&, const http_request&, int64_t, http_response&) {}
void third(route_context&, const http_request&, int64_t, http_response&) {}
void fourth(route_context&, const http_request&, int64_t, http_response&) {}

const route table[] = {
    {"GET", "/", first},
    {"POST", "/replay", second},
    {"GET", "/replay/{id}", third},
    {"GET", "/web/{name}", fourth},
};

// Each row pairs a method and path with what find_route must report; the rows cover every one of
// the four table lines, HEAD, a known path under another method, and bounds of the placeholders.
TEST(route_table_test, methods_and_paths_reach_their_line_or_say_what_is_allowed) {
    struct row {
        const char* method;
        const char* path;
        route_result result;
        route_handler handler;
        int64_t id;
        // Empty unless the result is wrong_method; then it lists the methods the path's lines
        // take, with HEAD beside GET.
        const char* allow;
    };
    // HEAD reaches a GET line but not a POST one, so "HEAD /replay" allows only "POST". Method
    // names compare case by case: "get" is wrong_method, not found. An {id} takes only plain
    // digits, at most fifteen: 999999999999999 matches, 1000000000000000 does not, nor "1x", "-1"
    // or an empty segment. A {name} takes exactly one non-empty segment, so ".." matches while
    // "../x" and "a/b" do not.
    const row rows[] = {
        {"GET", "/", route_result::found, first, 0, ""},
        {"HEAD", "/", route_result::found, first, 0, ""},
        {"POST", "/", route_result::wrong_method, nullptr, 0, "GET, HEAD"},
        {"OPTIONS", "/", route_result::wrong_method, nullptr, 0, "GET, HEAD"},
        {"POST", "/replay", route_result::found, second, 0, ""},
        {"HEAD", "/replay", route_result::wrong_method, nullptr, 0, "POST"},
        {"GET", "/replay/42", route_result::found, third, 42, ""},
        {"HEAD", "/replay/999999999999999", route_result::found, third, 999999999999999, ""},
        {"PUT", "/replay/7", route_result::wrong_method, nullptr, 0, "GET, HEAD"},
        {"GET", "/replay/1000000000000000", route_result::not_found, nullptr, 0, ""},
        {"GET", "/replay/", route_result::not_found, nullptr, 0, ""},
        {"GET", "/replay/1x", route_result::not_found, nullptr, 0, ""},
        {"GET", "/replay/-1", route_result::not_found, nullptr, 0, ""},
        {"GET", "/nothing", route_result::not_found, nullptr, 0, ""},
        {"get", "/", route_result::wrong_method, nullptr, 0, "GET, HEAD"},
        {"GET", "/web/vexalon.wasm", route_result::found, fourth, 0, ""},
        {"HEAD", "/web/..", route_result::found, fourth, 0, ""},
        {"POST", "/web/x", route_result::wrong_method, nullptr, 0, "GET, HEAD"},
        {"GET", "/web/", route_result::not_found, nullptr, 0, ""},
        {"GET", "/web", route_result::not_found, nullptr, 0, ""},
        {"GET", "/web/../x", route_result::not_found, nullptr, 0, ""},
        {"GET", "/web/a/b", route_result::not_found, nullptr, 0, ""},
        {"GET", "/webx/a", route_result::not_found, nullptr, 0, ""},
    };
    for (const row& r : rows) {
        // The count is the table's length, four here; the id is 0 whenever the line has no {id} or
        // nothing matched.
        const route_match match =
            find_route(table, sizeof table / sizeof table[0], r.method, r.path);
        EXPECT_EQ(match.result, r.result) << r.method << " " << r.path;
        EXPECT_EQ(match.allow, r.allow) << r.method << " " << r.path;
        // Handlers compare by address, which is why each line has a function of its own.
        EXPECT_EQ(match.handler, r.handler) << r.method << " " << r.path;
        EXPECT_EQ(match.id, r.id) << r.method << " " << r.path;
    }
}

TEST(http_text_test, query_values_decode_and_keep_repeats) {
    struct row {
        const char* query;
        const char* key;
        // Every value of the key in query order; empty when the key never appears, one empty
        // string for a bare "a" or "a=".
        std::vector<std::string> values;
    };
    // Keys decode like values ("%61" finds "a"), '+' becomes a space while "%2B" is a literal
    // plus, empty pieces between '&' are skipped, broken escapes such as "%zz" or a trailing "%4"
    // stay as they are, and "%00" yields a real zero byte.
    const row rows[] = {
        {"a=1&b=2", "a", {"1"}},
        {"a=1&a=2", "a", {"1", "2"}},
        {"a", "a", {""}},
        {"a=", "a", {""}},
        {"b=1", "a", {}},
        {"", "a", {}},
        {"&&a=x%20y+z&", "a", {"x y z"}},
        {"%61=encoded%2Bkey", "a", {"encoded+key"}},
        {"a=%zz%4", "a", {"%zz%4"}},
        {"a=%00", "a", {std::string(1, '\0')}},
    };
    for (const row& r : rows)
        EXPECT_EQ(query_values(r.query, r.key), r.values) << r.query;
    // The flag decides whether '+' means a space: without it the plus stays, while "%0A" still
    // becomes a newline.
    EXPECT_EQ(percent_decode("/x%0Ay+z", false), "/x\ny+z");
    EXPECT_EQ(percent_decode("a+b", true), "a b");
}

}  // namespace
