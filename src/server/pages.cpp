/*
 * Builds the hall of fame's HTML pages and JSON bodies as strings. Every page is head(title), then
 * a body, then page_tail. Each name or other text from a player passes through html_escape,
 * query_escape or json_escape before it enters markup, a link or JSON. entry_table draws the rows
 * that hall_page and list_page share. page_of_rank and place_link turn a rank into the page of the
 * main table that holds it, and into a link to that row.
 */
#include "server/pages.h"

#include <stdio.h>
#include <time.h>

namespace {

// The game's menu colours: the dark green background, the pale green lines
// and text, the yellow of a highlighted row.
const char* const page_head =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>%s</title>\n<style>\n"
    "body{margin:0;background:#12382f;color:#dbffe6;font:16px/1.4 sans-serif}\n"
    "main{max-width:40em;margin:0 auto;padding:1em}\n"
    "h1{color:#ffff9e;font-size:1.6em;margin:.3em 0 .6em;letter-spacing:.05em}\n"
    "table{width:100%%;border-collapse:collapse;border:2px solid #8ce6bf}\n"
    "th,td{padding:.35em .5em;text-align:left;border-bottom:1px solid #265c4c}\n"
    "th{background:#0a1a17;color:#8ce6bf}\n"
    "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}\n"
    "td.name{word-break:break-all;white-space:pre-wrap}\n"
    "tr:nth-child(even) td{background:#174538}\n"
    "a{color:#ffff9e}\n.mark{color:#ffff9e;font-weight:bold}\n"
    "nav{margin:1em 0;display:flex;justify-content:space-between}\n"
    ".box{border:2px solid #8ce6bf;background:#0a1a17;padding:1em}\n"
    "form.send{margin:1em 0;border:2px solid #8ce6bf;background:#0a1a17;padding:.5em 1em}\n"
    "form.send label{display:block;margin:.3em 0}\n"
    "input,button{font:inherit;color:#dbffe6;background:#174538;border:1px solid #8ce6bf;"
    "padding:.2em .5em;max-width:100%%}\n"
    "button{color:#0a1a17;background:#ffff9e;font-weight:bold;cursor:pointer}\n"
    "tr.mine td,tr:target td{background:#ffff9e;color:#0a1a17}\n"
    "tr.mine a,tr:target a{color:#0a1a17}\n"
    "form.find{margin:1em 0;display:flex;flex-wrap:wrap;gap:.5em;align-items:center}\n"
    "form.find input[type=text]{flex:1 1 10em}\n"
    "form.find input[type=number]{width:6em}\n"
    ".legend{font-size:.9em;color:#8ce6bf}\n"
    "@media (max-width:30em){body{font-size:14px}.date{display:none}main{padding:.5em}"
    "th,td{padding:.3em .3em}}\n"
    "</style></head><body><main>\n";

// Closes the main, body and html elements that page_head leaves open.
const char* const page_tail = "</main></body></html>\n";

// page_head is a printf format: its literal percent signs are written doubled, and its one %s
// takes the title unescaped, so callers pass either a constant title or one already run through
// html_escape. snprintf cuts the result to 8191 bytes plus the terminator.
std::string head(const std::string& title) {
    char text[8192];
    snprintf(text, sizeof text, page_head, title.c_str());
    return text;
}

std::string number(int64_t value) {
    return std::to_string(value);
}

}  // namespace

// Replaces the five markup characters with entities, so the result can go both into element text
// and into an attribute quoted with either " or '. For example, Tom & "Jo" becomes Tom &amp;
// &quot;Jo&quot;. The reserve is only a lower bound, since each entity is longer than its
// character.
std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string json_escape(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127 || c == '<' || c == '>' || c == '&') {
            // Markup characters too, so the JSON stays inert even if some
            // page ever embeds it.
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A time that gmtime_r cannot convert yields "?". Otherwise the result is YYYY-MM-DD in UTC, which
// fits easily in 32 bytes.
std::string utc_date(int64_t time) {
    const time_t seconds = static_cast<time_t>(time);
    struct tm parts;
    if (!gmtime_r(&seconds, &parts))
        return "?";
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// A multipart POST to /replay whose file field is named "replay". The browser offers .vxr files
// first and will not submit without a file.
std::string upload_form() {
    return "<form class=\"send\" method=\"post\" action=\"/replay\" "
           "enctype=\"multipart/form-data\">\n"
           "<label for=\"replay\">Confirm a best score with its replay: the game keeps "
           "<b>replays/best.vxr</b> beside its scores.</label>\n"
           "<input type=\"file\" id=\"replay\" name=\"replay\" accept=\".vxr\" required>\n"
           "<button type=\"submit\">Send the replay</button>\n</form>\n";
}

// Each byte outside letters, digits, '-' and '_' becomes '_'. Quotes, slashes and spaces therefore
// never reach the download name, and a two-byte UTF-8 letter turns into "__". For example, name
// "Ann B." with score 1200 gives vexalon-Ann_B_-1200.vxr.
std::string replay_file_name(const confirmed_replay& entry) {
    std::string name = entry.name;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return "vexalon-" + name + "-" + number(entry.score) + ".vxr";
}

namespace {

// The one line that says what the mark means and what an unmarked score is.
const char* const legend =
    "<p class=\"legend\"><span class=\"mark\">&#10003;</span> confirmed by a replay of the "
    "game; unmarked: checked by the game&#39;s check value only.</p>\n";

// The rows of a table of entries; `highlight` marks the entry with that id,
// with `place_links` each rank links to the page of the whole table that
// holds it, and with `watch` a confirmed entry links its replay in the page.
std::string entry_table(const std::vector<hall_entry>& entries, int64_t highlight, bool place_links,
                        bool watch) {
    // The Date cells carry class "date", which the narrow-screen media rule in page_head hides.
    std::string page =
        "<table>\n<tr><th class=\"n\">Rank</th><th>Name</th><th class=\"n\">Score</th>"
        "<th class=\"date\">Date</th></tr>\n";
    for (const hall_entry& entry : entries) {
        const std::string id = number(entry.id);
        // The row id "entry-<id>" is the fragment that place_link targets. Only the row whose id
        // equals `highlight` gets class "mine"; list_page passes 0.
        page += "<tr id=\"entry-" + id + "\"" + (entry.id == highlight ? " class=\"mine\"" : "") +
                "><td class=\"n\">";
        if (place_links)
            page += "<a href=\"" + html_escape(place_link(entry.rank, entry.id)) + "\">" +
                    number(entry.rank) + "</a>";
        else
            page += number(entry.rank);
        page += "</td><td class=\"name\">" + html_escape(entry.name);
        // Only verified entries get the mark and a download link. The watch link needs `watch` as
        // well, which callers set when the host serves the browser build.
        if (entry.verified)
            page +=
                " <span class=\"mark\" title=\"confirmed by a replay of the game\">&#10003;</span>"
                " <a class=\"replay\" href=\"/replay/" +
                id + "\" title=\"download the replay\">replay</a>";
        if (entry.verified && watch)
            page += " <a class=\"watch\" href=\"/watch/" + id +
                    "\" title=\"watch the game in the page\">watch</a>";
        page += "</td><td class=\"n\">" + number(entry.score) + "</td><td class=\"date\">" +
                utc_date(entry.time) + "</td></tr>\n";
    }
    return page + "</table>\n";
}

// The search form, filled with the last search, and the link to the
// confirmed scores.
std::string search_form(const std::string& name, bool exact) {
    // The last search is put back into the value attribute, escaped. maxlength keeps the browser
    // from sending more than max_search_length characters.
    return "<form class=\"find\" method=\"get\" action=\"/search\">"
           "<label for=\"name\">Find a name</label>"
           "<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"" +
           number(max_search_length) + "\" value=\"" + html_escape(name) +
           "\" required>"
           "<label><input type=\"checkbox\" name=\"exact\" value=\"1\"" +
           (exact ? " checked" : "") +
           "> whole name</label><button type=\"submit\">Search</button>"
           "<a href=\"/players\">Each player&#39;s best</a>"
           "<a href=\"/confirmed\">Confirmed scores only</a></form>\n";
}

// The link to the game in the page, on a host that serves the browser build.
std::string play_link(const page_links& links) {
    if (!links.browser)
        return "";
    return "<p class=\"play\"><a href=\"/play\">Play in the browser</a></p>\n";
}

// A page number to go to, when there is more than one page.
std::string jump_form(int64_t pages, int64_t current) {
    // Zero or one page needs no jump form.
    if (pages < 2)
        return "";
    return "<form class=\"find\" method=\"get\" action=\"/\">"
           "<label for=\"page\">Page " +
           number(current) + " of " + number(pages) +
           "; go to page</label><input type=\"number\" id=\"page\" name=\"page\" min=\"1\" "
           "max=\"" +
           number(pages) + "\" value=\"" + number(current) +
           "\" required><button type=\"submit\">Go</button></form>\n";
}

}  // namespace

// Keeps only the unreserved characters (letters, digits, - . _ ~) and percent-encodes every other
// byte in uppercase hex. A space becomes %20 and "&" becomes %26, so a name cannot add fields to
// the query.
std::string query_escape(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Ranks 1 to hall_page_size fall on page 1, and rank hall_page_size+1 gives
// (hall_page_size)/hall_page_size+1 = 2. A rank below 1 is treated as page 1.
int64_t page_of_rank(int64_t rank) {
    return rank < 1 ? 1 : (rank - 1) / hall_page_size + 1;
}

// The entry id appears twice: as a query field, and as the fragment that scrolls to the row and
// lights it through the tr:target rule.
std::string place_link(int64_t rank, int64_t id) {
    const std::string entry = number(id);
    return "/?page=" + number(page_of_rank(rank)) + "&entry=" + entry + "#entry-" + entry;
}

// `offset` is the index of the first entry shown, and `total` is the size of the whole table.
// `highlight` marks one row, for instance the entry a place link named.
std::string hall_page(const std::vector<hall_entry>& entries, int64_t offset, int64_t total,
                      const page_links& links, int64_t highlight) {
    std::string page = head("Vexalon - The Best Players");
    page += "<h1>The Best Players</h1>\n";
    page += play_link(links);
    page += search_form("", false);
    if (entries.empty()) {
        page +=
            "<p class=\"box\">No scores here yet. Play Vexalon, beat the table, and open "
            "&quot;The Best Players.url&quot;.</p>\n";
    } else {
        page += entry_table(entries, highlight, false, links.browser);
    }
    page += "<nav><span>";
    if (offset > 0) {
        // An offset smaller than a page steps back to 0, never below it. With a page size of 50,
        // offset 30 links to offset 0.
        const int64_t previous = offset > hall_page_size ? offset - hall_page_size : 0;
        page += "<a href=\"/?offset=" + number(previous) + "\">&larr; Better scores</a>";
    }
    page += "</span><span>";
    // "More" appears only while entries remain past this page's last one.
    if (offset + static_cast<int64_t>(entries.size()) < total)
        page +=
            "<a href=\"/?offset=" + number(offset + hall_page_size) + "\">More scores &rarr;</a>";
    page += "</span></nav>\n";
    // The page count rounds up, so hall_page_size+1 scores make 2 pages. The current page is the
    // one that holds the first shown entry, even when the offset is not a multiple of the page
    // size.
    page += jump_form((total + hall_page_size - 1) / hall_page_size, offset / hall_page_size + 1);
    if (total > 0)
        page += "<p>" + number(total) + (total == 1 ? " score" : " scores") +
                " in all. A replay link downloads the game to watch with "
                "<b>vexalon --replay</b>" +
                (links.browser ? "; a watch link plays it here in the page" : "") + ".</p>\n" +
                legend;
    if (links.uploads)
        page += upload_form();
    return page + page_tail;
}

// The lists other than the main table are searches by name, each player's best, and confirmed
// scores. They page by the last shown id ("after=") rather than by offset, and the rank shown is
// still the place in the whole table.
std::string list_page(const std::string& heading, const list_query& query,
                      const std::vector<hall_entry>& entries, bool more, const page_links& links) {
    std::string page = head("Vexalon - " + html_escape(heading));
    page += "<h1>" + html_escape(heading) + "</h1>\n";
    page += play_link(links);
    const bool search = is_name_search(query.kind);
    page += search_form(query.name, query.kind == list_kind::name_exact);
    if (entries.empty()) {
        // The first matching case picks the message. A later page (query.after set) says there is
        // nothing more. A search says no name matched. best_of_each says the table is empty.
        // Anything else is the confirmed list.
        page += std::string("<p class=\"box\">") +
                (query.after ? "No more scores here."
                 : search    ? "No name matches."
                 : query.kind == list_kind::best_of_each
                     ? "No scores here yet."
                     : "No score has been confirmed by a replay yet.") +
                "</p>\n";
    } else {
        page += entry_table(entries, 0, true, links.browser);
    }
    page += "<nav><span><a href=\"/\">&larr; All scores</a></span><span>";
    // The link is built from entries.back().id, so it needs at least one entry as well as `more`.
    if (more && !entries.empty()) {
        // The search URL keeps the name and the exact flag and ends in "&", so "after=" can be
        // appended the same way for every kind. The whole URL is then escaped, which turns each &
        // into &amp; inside the attribute.
        std::string next = search
                               ? "/search?name=" + query_escape(query.name) +
                                     (query.kind == list_kind::name_exact ? "&exact=1" : "") + "&"
                           : query.kind == list_kind::best_of_each ? "/players?"
                                                                   : "/confirmed?";
        next += "after=" + number(entries.back().id);
        page += "<a href=\"" + html_escape(next) + "\">More &rarr;</a>";
    }
    page +=
        "</span></nav>\n<p>The rank is the place in the whole table; it links to that page, "
        "with the score marked.</p>\n";
    page += legend;
    if (links.uploads)
        page += upload_form();
    return page + page_tail;
}

// `again` means this submission had already been recorded, so the page says it is stored once.
// `confirmed_only` replaces the place link with a search for the exact name.
std::string accepted_page(const std::string& name, int score, int64_t rank, int64_t id, bool again,
                          bool uploads, bool confirmed_only) {
    std::string page = head("Vexalon - score recorded");
    page += "<h1>" + std::string(again ? "Already recorded" : "Score recorded") + "</h1>\n";
    page += "<p class=\"box\"><b class=\"name\">" + html_escape(name) + "</b>: " + number(score) +
            " points, rank " + number(rank) + " in the hall of fame.";
    if (again)
        page += " This submission had been recorded before; it is stored once.";
    page += "</p>\n";
    if (confirmed_only)
        page +=
            "<p>This hall of fame lists only scores confirmed by a replay of the game: send "
            "yours to be listed.</p>\n";
    if (uploads)
        page += upload_form();
    // The main table of a confirmed-only host may not hold the entry: there
    // the player's own scores are a search for the name.
    if (confirmed_only)
        page += "<p><a class=\"place\" href=\"" +
                html_escape("/search?name=" + query_escape(name) + "&exact=1") +
                "\">Your scores</a>";
    else
        page += "<p><a class=\"place\" href=\"" + html_escape(place_link(rank, id)) +
                "\">Your place: page " + number(page_of_rank(rank)) + "</a>";
    page += " &middot; <a href=\"/\">The hall of fame</a></p>\n";
    return page + page_tail;
}

std::string confirmed_page(const std::string& name, int score, int64_t id, bool watch) {
    // Both links use the stored entry id: /replay/<id> downloads the file, and /watch/<id> appears
    // only when `watch` is set.
    std::string page = head("Vexalon - replay verified");
    page += "<h1>Replay verified</h1>\n<p class=\"box\"><b class=\"name\">" + html_escape(name) +
            "</b>&#39;s " + number(score) +
            " points are confirmed by the replay.</p>\n<p><a href=\"/replay/" + number(id) +
            "\">Download the replay</a>";
    if (watch)
        page += " &middot; <a class=\"watch\" href=\"/watch/" + number(id) +
                "\">Watch it in the page</a>";
    page += " &middot; <a href=\"/\">The hall of fame</a></p>\n";
    return page + page_tail;
}

// The heading and the reason are both escaped, so a reason that quotes client input cannot add
// markup.
std::string message_page(const std::string& heading, const std::string& reason) {
    std::string page = head("Vexalon - " + html_escape(heading));
    page += "<h1>" + html_escape(heading) + "</h1>\n<p class=\"box\">" + html_escape(reason) +
            "</p>\n<p><a href=\"/\">The hall of fame</a></p>\n";
    return page + page_tail;
}

// Gives total, offset and the requested limit, not the number of entries returned. Each score
// carries its table rank, escaped name, score, UTC date and verified flag, and only verified
// entries get a "replay" path.
std::string scores_json(const std::vector<hall_entry>& entries, int64_t offset, int limit,
                        int64_t total) {
    std::string out = "{\"total\":" + number(total) + ",\"offset\":" + number(offset) +
                      ",\"limit\":" + number(limit) + ",\"scores\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        const hall_entry& entry = entries[i];
        if (i)
            out += ",";
        out += "{\"rank\":" + number(entry.rank) + ",\"name\":\"" + json_escape(entry.name) +
               "\",\"score\":" + number(entry.score) + ",\"date\":\"" + utc_date(entry.time) +
               "\",\"verified\":" + (entry.verified ? "true" : "false");
        if (entry.verified)
            out += ",\"replay\":\"/replay/" + number(entry.id) + "\"";
        out += "}";
    }
    return out + "]}\n";
}

// One "error" string, escaped like the names in scores_json.
std::string error_json(const std::string& reason) {
    return "{\"error\":\"" + json_escape(reason) + "\"}\n";
}
