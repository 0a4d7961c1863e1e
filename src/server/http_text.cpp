/*
 * Decodes percent escapes and gathers the values of one key in a query string, splitting on '&'
 * and decoding each key and value with '+' read as a space.
 */
#include "server/http_text.h"

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decode(const std::string& text, bool plus_is_space) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits after the '%'. "%41" gives 'A' (4*16+1 = 65), while
        // "%zz", or a "%4" that ends the text, is kept as it stands.
        if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else if (c == '+' && plus_is_space) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> query_values(const std::string& query, const std::string& key) {
    std::vector<std::string> values;
    size_t start = 0;
    // With "<=" the empty piece after a trailing '&' is still visited, then skipped as empty.
    // "a=1&&b" yields only the pieces "a=1" and "b".
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // Without '=', substr takes the whole piece as the name.
        const std::string name = percent_decode(pair.substr(0, equals), true);
        if (!pair.empty() && name == key)
            values.push_back(equals == std::string::npos
                                 ? std::string()
                                 : percent_decode(pair.substr(equals + 1), true));
        start = end + 1;
    }
    return values;
}
