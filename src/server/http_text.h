// Small text helpers of the HTTP side: percent-decoding and the values of a
// query, so that the handlers read a request the same way whatever library
// carries it.
#pragma once

#include <string>
#include <vector>

// The value of one hexadecimal digit, either case; -1 for any other byte.
int hex_value(char c);

// `text` with every %XX turned into its byte (a broken escape is kept as it
// is) and, with `plus_is_space`, "+" into " ".
std::string percent_decode(const std::string& text, bool plus_is_space);

// Every value given to `key` in the still-encoded `query` ("a=1&b=2"),
// decoded, in order; a key without "=" has the value "".
std::vector<std::string> query_values(const std::string& query, const std::string& key);
