// The server's answers as text: the HTML pages of the hall of fame and of a
// submission, and the same list as JSON. Every stored text goes through the
// escapes here, so a name like "<script>" shows as those characters.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "server/score_store.h"

// Entries a page of the hall of fame shows, entries a page of a search or of
// the confirmed scores shows (each of those reads its place apart), and the
// longest search text.
enum { hall_page_size = 50, list_page_size = 25, max_search_length = 64 };

// `text` with & < > " ' written as character references.
std::string html_escape(const std::string& text);

// `text` as the inside of a JSON string: quotes, backslashes and control
// bytes escaped; bytes 128 and up (never typed in the game) as \u00XX.
std::string json_escape(const std::string& text);

// The date of `time` (seconds since 1970) in UTC, "2026-12-16".
std::string utc_date(int64_t time);

// `text` as a query value: bytes other than letters, digits and -._~ as %XX.
std::string query_escape(const std::string& text);

// The page of the whole table (1 on) that holds place `rank`.
int64_t page_of_rank(int64_t rank);

// The address of the page that holds place `rank`, with the entry `id`
// marked and scrolled to: "/?page=N&entry=ID#entry-ID".
std::string place_link(int64_t rank, int64_t id);

// What a host offers beside its lists: `uploads`, the form that sends a
// replay; `browser`, the game's browser build (a link to play it, and a
// "watch" link beside every confirmed entry's replay).
struct page_links {
    bool uploads = false;
    bool browser = false;
};

// One page of the hall of fame: `entries` start at place offset + 1, `total`
// entries in all; links to the previous and next pages where there are any,
// the page number to go to, the search form, a download link beside every
// confirmed entry, the entry `highlight` (an id, 0 for none) marked, and what
// `links` offers.
std::string hall_page(const std::vector<hall_entry>& entries, int64_t offset, int64_t total,
                      const page_links& links, int64_t highlight);

// A page of a list read by key (a search, the confirmed scores) under
// `heading`: each rank links to its page of the whole table; with `more` a
// link goes on after the last entry; and what `links` offers.
std::string list_page(const std::string& heading, const list_query& query,
                      const std::vector<hall_entry>& entries, bool more, const page_links& links);

// The answer to a stored submission: the name, the score, its rank, the link
// to the page that holds it with the entry `id` marked, and a link to the
// hall of fame. `again` says it had been recorded before; `uploads` adds the
// form that sends the game's replay; `confirmed_only` says the main table
// lists confirmed scores only, and links the search for the name instead.
std::string accepted_page(const std::string& name, int score, int64_t rank, int64_t id, bool again,
                          bool uploads, bool confirmed_only);

// The answer to a replay that confirmed the entry `id`: whose points, the
// link that downloads the replay and, with `watch`, the one that plays it in
// the page.
std::string confirmed_page(const std::string& name, int score, int64_t id, bool watch);

// The form that uploads a replay file to POST /replay (multipart, no script).
std::string upload_form();

// The file name a confirmed entry's replay is saved under:
// "vexalon-<name>-<score>.vxr", the name's bytes other than letters, digits,
// "-" and "_" as "_".
std::string replay_file_name(const confirmed_replay& entry);

// A short page: a heading and one message in plain words (a refusal, a
// confirmation).
std::string message_page(const std::string& heading, const std::string& reason);

// The list as JSON: {"total":..,"offset":..,"limit":..,"scores":[{"rank",
// "name","score","date","verified"}...]}; a confirmed entry also has
// "replay", the path that downloads its replay.
std::string scores_json(const std::vector<hall_entry>& entries, int64_t offset, int limit,
                        int64_t total);

// {"error":"<reason>"}.
std::string error_json(const std::string& reason);
