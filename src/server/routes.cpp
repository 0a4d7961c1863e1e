/*
 * Matches a request's method and path against a table of routes. path_fits compares the fixed text
 * before a "{id}" or "{name}" hole and checks what fills it, and find_route walks the table in
 * order. It returns the first line whose path fits and whose method is the request's, with GET
 * lines also taking HEAD. When only other methods fit, add_allowed collects them into an Allow
 * list.
 */
#include "server/routes.h"

#include <string.h>

namespace {

// Whether `path` fits `pattern`; the digits of "{id}" go to `id`.
bool path_fits(const char* pattern, const std::string& path, int64_t& id) {
    // "{name}" is looked for first. The hole is taken to be where the pattern ends, so text after
    // it is never compared.
    const char* name_hole = strstr(pattern, "{name}");
    const char* hole = name_hole ? name_hole : strstr(pattern, "{id}");
    if (!hole)
        return path == pattern;
    const size_t fixed = static_cast<size_t>(hole - pattern);
    // "<=" demands at least one byte in the hole. Example: "/replay" against "/replay/{id}" has 7
    // bytes against a fixed 8, so it does not fit.
    if (path.size() <= fixed || path.compare(0, fixed, pattern, fixed) != 0)
        return false;
    if (name_hole)
        return path.find('/', fixed) == std::string::npos;
    const std::string digits = path.substr(fixed);
    // With at most 15 digits the value stays below 10^15, far inside int64_t, so the loop cannot
    // overflow.
    if (digits.empty() || digits.size() > 15)
        return false;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    id = value;
    return true;
}

void add_allowed(std::string& allow, const char* method) {
    // A substring test, so a method already listed is skipped; several GET lines on one path still
    // give "GET, HEAD".
    if (allow.find(method) != std::string::npos)
        return;
    if (!allow.empty())
        allow += ", ";
    allow += method;
}

}  // namespace

route_match find_route(const route* table, size_t count, const std::string& method,
                       const std::string& path) {
    route_match match;
    for (size_t i = 0; i < count; ++i) {
        int64_t id = 0;
        if (!path_fits(table[i].pattern, path, id))
            continue;
        const bool get_route = strcmp(table[i].method, "GET") == 0;
        if (method == table[i].method || (method == "HEAD" && get_route)) {
            match.result = route_result::found;
            match.handler = table[i].handler;
            match.id = id;
            // Methods gathered from earlier lines that fitted are dropped once a line takes the
            // method.
            match.allow.clear();
            return match;
        }
        // Only reached when the path fits but the method does not. Example: DELETE on "/replay/5"
        // ends as wrong_method with allow "GET, HEAD".
        match.result = route_result::wrong_method;
        add_allowed(match.allow, table[i].method);
        if (get_route)
            add_allowed(match.allow, "HEAD");
    }
    return match;
}
