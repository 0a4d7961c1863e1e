// The server's answers as text: the HTML pages of the hall of fame and of a
// submission, and the same list as JSON. Every stored text goes through the
// escapes here, so a name like "<script>" shows as those characters.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "server/score_store.h"

// Entries a page of the hall of fame shows.
enum { hall_page_size = 50 };

// `text` with & < > " ' written as character references.
std::string html_escape(const std::string& text);

// `text` as the inside of a JSON string: quotes, backslashes and control
// bytes escaped; bytes 128 and up (never typed in the game) as \u00XX.
std::string json_escape(const std::string& text);

// The date of `time` (seconds since 1970) in UTC, "2026-12-16".
std::string utc_date(int64_t time);

// One page of the hall of fame: `entries` start at place offset + 1, `total`
// entries in all; links to the previous and next pages where there are any.
std::string hall_page(const std::vector<hall_entry>& entries, int64_t offset, int64_t total);

// The answer to a stored submission: the name, the score, its rank and a link
// to the hall of fame. `again` says it had been recorded before.
std::string accepted_page(const std::string& name, int score, int64_t rank, bool again);

// A short page: a heading and one message in plain words (a refusal, a
// confirmation).
std::string message_page(const std::string& heading, const std::string& reason);

// The list as JSON: {"total":..,"offset":..,"limit":..,"scores":[{"rank",
// "name","score","date","verified"}...]}.
std::string scores_json(const std::vector<hall_entry>& entries, int64_t offset, int limit,
                        int64_t total);

// {"error":"<reason>"}.
std::string error_json(const std::string& reason);
