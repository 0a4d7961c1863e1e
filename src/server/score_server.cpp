/*
 * Answers the score server's HTTP requests. handle() looks each request up in score_routes through
 * find_route and runs the matching handler with the shared route_context; otherwise it answers 405
 * with an Allow header, or 404. count_refusal may then turn a refusal into 429 once the address
 * passes its refused limit. Submissions are read against the secret and stored. Uploaded replays
 * are looked up by hash, rate limited, verified at most two at a time, matched to the submission
 * they carry, and confirmed in the store. score_server fills in the clocks, hands its handlers to
 * the transport, and passes bind, run and stop through to it.
 */
#include "server/score_server.h"

#include <stdio.h>
#include <time.h>

#include <atomic>

#include "server/http_text.h"
#include "server/pages.h"
#include "server/replay_check.h"
#include "server/route_context.h"
#include "server/routes.h"
#include "server/submission.h"
#include "server/web_routes.h"

namespace {

// The largest "limit" /api/scores accepts; the refusal text there says 100 as well.
const int max_api_limit = 100;
// Verifier runs at once across all requests, counted in route_context::verifying.
const int max_parallel_verifications = 2;

int64_t system_wall_clock() {
    return static_cast<int64_t>(time(nullptr));
}

// CLOCK_MONOTONIC does not jump when the wall clock is set, so rate-limit minutes stay steady.
int64_t system_steady_clock() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec);
}

// A query number: digits only, at most `limit`. An absent key gives `fallback`.
bool query_number(const http_request& request, const char* key, int64_t fallback, int64_t limit,
                  int64_t& value) {
    const std::vector<std::string> values = query_values(request.query, key);
    if (values.empty()) {
        value = fallback;
        return true;
    }
    // A key given twice, as "offset=1&offset=2", is refused rather than one copy picked.
    if (values.size() != 1)
        return false;
    const std::string& text = values[0];
    // Twelve digits keep the value below 10^12, so the loop cannot overflow before the limit test.
    // Example: "007" gives 7, while "-1" and "1e3" are refused.
    if (text.empty() || text.size() > 12)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= limit;
}

void refuse_submission(http_response& response, const submission_result& result) {
    std::string reason = result.reason;
    // Query-level reasons are shown as they are. Field ones become, for a reason "too long", Field
    // "<name>": too long.
    if (result.field != submission_field::query)
        reason =
            std::string("Field \"") + submission_field_name(result.field) + "\": " + reason + ".";
    send_page(response, 400, message_page("Score not accepted", reason));
}

// A client's text for the log: control bytes and bytes past ASCII as "?", so
// a request cannot forge log lines; long texts cut.
std::string printable(const std::string& text) {
    // Cut first, so at most 200 bytes are scanned and the replacement keeps the length.
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    }
    return out;
}

// The uploaded file's own name for messages: its last component, printable,
// short; "the replay" when it has none. The server's temporary path never
// appears in an answer.
std::string shown_file_name(const std::string& filename) {
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. Example: "C:\games\run.vxr" gives "run.vxr"; a trailing "/" leaves nothing, and the
    // name becomes "the replay".
    std::string name = filename.substr(filename.find_last_of("/\\") + 1);
    if (name.size() > 80)
        name.resize(80);
    name = printable(name);
    return name.empty() ? "the replay" : name;
}

void refuse_replay(http_response& response, const std::string& reason) {
    send_page(response, 400, message_page("Replay not accepted", reason));
}

std::string points_of(const std::string& name, int64_t score) {
    return name + "'s " + std::to_string(score) + " points";
}

// The verifier's verdict as a refusal; false when the replay reproduces its
// game and the answer is still to be given.
bool refused_by_verifier(const verify_outcome& outcome, http_response& response) {
    // Every kind but matches answers here; failed falls through to the 500 below.
    switch (outcome.kind) {
        case verify_kind::matches:
            return false;
        case verify_kind::differs:
            refuse_replay(response, "The replay does not reproduce the game it records (score " +
                                        std::to_string(outcome.score) + ").");
            return true;
        case verify_kind::unusable:
            refuse_replay(response, "The file is not a usable replay: " + outcome.message);
            return true;
        case verify_kind::too_slow:
            refuse_replay(response, "The replay took too long to verify: " + outcome.message + ".");
            return true;
        case verify_kind::failed:
            break;
    }
    // The verifier's own message goes only to the log; the client sees a generic 500.
    fprintf(stderr, "vexalon-scores: %s\n", outcome.message.c_str());
    send_page(response, 500,
              message_page("Not verified", "The replay could not be verified here."));
    return true;
}

// The entry a verified replay names: refused unless the replay carries a
// submission made with this server's secret whose score is the one the
// replay reaches.
bool claim_of(const verify_outcome& outcome, const std::string& secret, replay_claim& claim,
              http_response& response) {
    if (outcome.submission.empty()) {
        refuse_replay(response,
                      "The replay carries no submission: only the replay of a best game, recorded "
                      "with the score it sent, confirms an entry.");
        return false;
    }
    // The submission is checked with the same secret as a GET /score.php one. Its score must then
    // equal the score the verifier reached, so a replay cannot confirm a higher claim than it
    // plays.
    const submission_result read = read_replay_submission(outcome.submission, secret);
    if (!read.ok) {
        refuse_replay(response, std::string("The replay's submission is not valid: field \"") +
                                    submission_field_name(read.field) + "\": " + read.reason + ".");
        return false;
    }
    if (read.value.score != outcome.score) {
        refuse_replay(response, "The replay reaches " + std::to_string(outcome.score) +
                                    " points, but the submission it carries says " +
                                    std::to_string(read.value.score) + ".");
        return false;
    }
    claim.name = read.value.player;
    claim.score = read.value.score;
    claim.rand = read.value.rand;
    claim.check = read.value.check;
    return true;
}

// The answer to what the store made of a verified claim; `watch` links the
// browser build's watch page.
void answer_confirmation(confirm_status status, const replay_claim& claim,
                         const confirmed_replay& entry, const std::string& error, bool watch,
                         http_response& response) {
    // Each status has its own 200 or 400 page. failed, and any status not listed, reaches the log
    // line and 503 below.
    switch (status) {
        case confirm_status::confirmed:
            send_page(response, 200, confirmed_page(entry.name, entry.score, entry.id, watch));
            return;
        case confirm_status::no_entry:
            refuse_replay(response, "The hall of fame has no entry of " +
                                        points_of(claim.name, claim.score) +
                                        " from the game this replay records. Submit the score "
                                        "with the shortcut first, then send the replay.");
            return;
        case confirm_status::entry_has_one:
            refuse_replay(response, points_of(entry.name, entry.score) +
                                        " were confirmed before, by another replay.");
            return;
        case confirm_status::replay_used:
            refuse_replay(response, "This replay has confirmed " +
                                        points_of(entry.name, entry.score) +
                                        " already; a replay confirms one entry, once.");
            return;
        case confirm_status::failed:
            break;
    }
    fprintf(stderr, "vexalon-scores: confirming an entry failed: %s\n", error.c_str());
    send_page(response, 503, message_page("Not stored", "The mark could not be stored just now."));
}

// POST /replay: the file as the form part "replay". A "name" part of older
// clients is ignored: the replay names its entry itself.
void take_replay(route_context& context, const form_part& file, const std::string& address,
                 http_response& response) {
    const server_settings& settings = context.settings;
    score_store& store = context.store;
    std::atomic<int>& verifying = context.verifying;
    // The hash of the uploaded bytes identifies the replay. It is looked up before the rate limit
    // and the verifier, so sending a known replay again costs neither.
    const std::string hash = sha256_hex(file.content);
    confirmed_replay entry;
    std::string error;
    const lookup_status used = store.replay_by_hash(hash, entry, error);
    if (used != lookup_status::missing) {
        // A replay seen before needs no second run of the verifier.
        answer_confirmation(
            used == lookup_status::found ? confirm_status::replay_used : confirm_status::failed,
            replay_claim(), entry, error, false, response);
        return;
    }
    // What counts towards the address's limit is a verification run.
    if (!context.limit.allow(address, settings.steady_clock())) {
        send_page(response, 429,
                  message_page("Too many submissions",
                               "Too many submissions from your address in the last minute."));
        return;
    }
    // fetch_add returns the count before this request. With a limit of 2, a third concurrent
    // upload sees 2, takes its increment back and gets 503.
    if (verifying.fetch_add(1) >= max_parallel_verifications) {
        verifying.fetch_sub(1);
        send_page(response, 503,
                  message_page("Busy", "Other replays are being verified; try again soon."));
        return;
    }
    const verify_outcome outcome =
        run_verifier(settings.verifier, settings.verifier_data, file.content,
                     shown_file_name(file.filename), settings.verify_seconds);
    // Decremented right after the run and before any refusal, so every path that incremented also
    // decrements.
    verifying.fetch_sub(1);
    replay_claim claim;
    // claim_of runs only when the verifier said the replay matches; either refusal has already
    // filled `response`.
    if (refused_by_verifier(outcome, response) ||
        !claim_of(outcome, settings.secret, claim, response))
        return;
    const confirm_status status = store.confirm(claim, hash, file.content, entry, error);
    // A non-empty web_dir means a browser build is served, so the confirmed page may link to
    // /watch/<id>.
    answer_confirmation(status, claim, entry, error, !settings.web_dir.empty(), response);
}

// GET /replay/<id>: a confirmed entry's replay as a file to save.
void send_replay(score_store& store, int64_t id, http_response& response) {
    confirmed_replay entry;
    if (!find_confirmed_replay(store, id, entry, response))
        return;
    // page_headers comes first; the status, content type and body below then replace a page's,
    // making the replay a download.
    page_headers(response);
    response.status = 200;
    response.set_header("Content-Disposition",
                        "attachment; filename=\"" + replay_file_name(entry) + "\"");
    response.content_type = "application/x-vexalon-replay";
    response.body = entry.replay;
}

// GET /score.php: a submission as the game's shortcut sends it. Only a
// stored one counts towards the address's limit; a refused one counts as a
// refusal. HEAD checks the submission and stores nothing.
void route_submission(route_context& context, const http_request& request, int64_t,
                      http_response& response) {
    const server_settings& settings = context.settings;
    // Read before the rate limit, so a malformed submission uses no quota. Its 400 is counted by
    // count_refusal instead.
    const submission_result result = read_submission(request.query, settings.secret);
    if (!result.ok) {
        refuse_submission(response, result);
        return;
    }
    // HEAD passes the same checks as GET, but stops before the limit and the store.
    if (request.method == "HEAD") {
        send_page(response, 200, message_page("Score not stored", "HEAD stores nothing."));
        return;
    }
    if (!context.limit.allow(request.remote_addr, settings.steady_clock())) {
        send_page(response, 429,
                  message_page("Too many submissions",
                               "Too many submissions from your address in the last minute; "
                               "wait a minute and open the shortcut again."));
        return;
    }
    stored_submission entry;
    entry.name = result.value.player;
    entry.score = result.value.score;
    entry.email = result.value.email;
    entry.rand = result.value.rand;
    entry.check = result.value.check;
    entry.address = request.remote_addr;
    entry.time = settings.wall_clock();
    int64_t rank = 0;
    int64_t id = 0;
    std::string error;
    // The store gives the entry's rank and id; already_recorded means the same submission was
    // stored before, and the page says so.
    const add_status status = context.store.add(entry, rank, id, error);
    if (status == add_status::failed) {
        fprintf(stderr, "vexalon-scores: storing a submission failed: %s\n", error.c_str());
        send_page(response, 503,
                  message_page("Not stored",
                               "The score could not be stored just now; open the shortcut "
                               "again in a little while."));
        return;
    }
    send_page(
        response, 200,
        accepted_page(entry.name, entry.score, rank, id, status == add_status::already_recorded,
                      !settings.verifier.empty(), settings.confirmed_only));
}

// What the pages offer beside the scores on this host.
page_links links_of(const server_settings& settings) {
    page_links links;
    links.uploads = !settings.verifier.empty();
    links.browser = !settings.web_dir.empty();
    return links;
}

// A list read by key as a page; false when the store failed (answered).
void send_list(route_context& context, const std::string& heading, const list_query& query,
               http_response& response) {
    std::vector<hall_entry> entries;
    std::string error;
    // A page filled to list_page_size is taken as a sign that more may follow, and list_page gets
    // that flag.
    if (!context.store.list(query, list_page_size, entries, error)) {
        fprintf(stderr, "vexalon-scores: reading a list failed: %s\n", error.c_str());
        send_page(response, 503,
                  message_page("Not available", "The hall of fame cannot be read just now."));
        return;
    }
    send_page(response, 200,
              list_page(heading, query, entries, entries.size() == size_t(list_page_size),
                        links_of(context.settings)));
}

// The entry a list goes on after ("after"); false when it is not a number.
bool list_after(const http_request& request, http_response& response, int64_t& after) {
    // "after" defaults to 0 and takes up to 15 digits, matching the id pattern's range.
    if (query_number(request, "after", 0, 999999999999999, after))
        return true;
    send_page(response, 400,
              message_page("Request refused", "after must be the number of an entry."));
    return false;
}

// GET /confirmed: the scores a replay confirmed, best first.
void route_confirmed(route_context& context, const http_request& request, int64_t,
                     http_response& response) {
    list_query query;
    query.kind = list_kind::confirmed;
    if (list_after(request, response, query.after))
        send_list(context, "Confirmed Scores", query, response);
}

// GET /players: each name's best entry, best first.
void route_players(route_context& context, const http_request& request, int64_t,
                   http_response& response) {
    list_query query;
    query.kind = list_kind::best_of_each;
    if (list_after(request, response, query.after))
        send_list(context, "Each Player's Best", query, response);
}

// GET /search?name=..[&exact=1]: the entries whose name starts with (or is)
// the text, ASCII letters in either case.
void route_search(route_context& context, const http_request& request, int64_t,
                  http_response& response) {
    const std::vector<std::string> names = query_values(request.query, "name");
    const std::vector<std::string> exact = query_values(request.query, "exact");
    list_query query;
    // "after" is checked before the name, so a bad "after" is answered first.
    if (!list_after(request, response, query.after))
        return;
    if (names.size() > 1 || exact.size() > 1 ||
        (names.size() == 1 && names[0].size() > max_search_length)) {
        send_page(response, 400,
                  message_page("Request refused", "Search for one name of at most " +
                                                      std::to_string(max_search_length) +
                                                      " characters."));
        return;
    }
    // Only exact=1 asks for the whole name; any other value searches by prefix.
    query.kind = !exact.empty() && exact[0] == "1" ? list_kind::name_exact : list_kind::name_prefix;
    query.name = names.empty() ? "" : names[0];
    send_list(context, query.name.empty() ? "Find a Name" : "Names: " + query.name, query,
              response);
}

// GET /: one page of the hall of fame, by place ("offset", or "page" from 1),
// with the entry "entry" marked; the confirmed scores when the host lists
// only those.
void route_hall(route_context& context, const http_request& request, int64_t,
                http_response& response) {
    // On a confirmed-only host the confirmed list replaces the main table, and offset, page and
    // entry are not read.
    if (context.settings.confirmed_only) {
        list_query query;
        query.kind = list_kind::confirmed;
        if (list_after(request, response, query.after))
            send_list(context, "The Best Players", query, response);
        return;
    }
    int64_t offset = 0;
    int64_t page = 0;
    int64_t highlight = 0;
    // The page bound is the offset bound divided by hall_page_size, so the offset computed from a
    // page stays within the same range.
    if (!query_number(request, "offset", 0, 1000000000, offset) ||
        !query_number(request, "page", 0, 1000000000 / hall_page_size, page) ||
        !query_number(request, "entry", 0, 999999999999999, highlight)) {
        send_page(response, 400,
                  message_page("Request refused",
                               "offset, page and entry must be whole numbers, 0 or more."));
        return;
    }
    // page 0 means the key was absent. A given page overrides offset: with a page size of 25, page
    // 3 gives offset 50.
    if (page > 0)
        offset = (page - 1) * hall_page_size;
    std::vector<hall_entry> entries;
    int64_t total = 0;
    std::string error;
    if (!context.store.page(offset, hall_page_size, entries, total, error)) {
        fprintf(stderr, "vexalon-scores: reading the hall of fame failed: %s\n", error.c_str());
        send_page(response, 503,
                  message_page("Not available", "The hall of fame cannot be read just now."));
        return;
    }
    send_page(response, 200,
              hall_page(entries, offset, total, links_of(context.settings), highlight));
}

// GET /api/scores: the same list as JSON.
void route_api_scores(route_context& context, const http_request& request, int64_t,
                      http_response& response) {
    int64_t offset = 0;
    int64_t limit = 0;
    if (!query_number(request, "offset", 0, 1000000000, offset)) {
        send_json(response, 400, error_json("offset must be a whole number, 0 or more"));
        return;
    }
    // An absent limit falls back to hall_page_size; limit=0 passes query_number but is refused by
    // limit < 1.
    if (!query_number(request, "limit", hall_page_size, max_api_limit, limit) || limit < 1) {
        send_json(response, 400, error_json("limit must be a whole number from 1 to 100"));
        return;
    }
    std::vector<hall_entry> entries;
    int64_t total = 0;
    std::string error;
    if (!context.store.page(offset, static_cast<int>(limit), entries, total, error)) {
        fprintf(stderr, "vexalon-scores: reading the hall of fame failed: %s\n", error.c_str());
        send_json(response, 503, error_json("the hall of fame cannot be read just now"));
        return;
    }
    send_json(response, 200, scores_json(entries, offset, static_cast<int>(limit), total));
}

// POST /replay: the form part "replay", when this server verifies replays.
void route_replay_upload(route_context& context, const http_request& request, int64_t,
                         http_response& response) {
    if (context.settings.verifier.empty()) {
        send_page(response, 404,
                  message_page("No replays here", "This server does not verify replays."));
        return;
    }
    const form_part* file = request.part("replay");
    // A missing part and an empty file get the same 400.
    if (!file || file->content.empty()) {
        refuse_replay(response,
                      "Field \"replay\": send the replay file as the form part \"replay\" "
                      "(multipart/form-data).");
        return;
    }
    take_replay(context, *file, request.remote_addr, response);
}

// GET /replay/<id>; the table's pattern allows at most 15 digits.
void route_replay_download(route_context& context, const http_request&, int64_t id,
                           http_response& response) {
    send_replay(context.store, id, response);
}

// find_route takes the first line whose path fits and whose method is the request's. Exact
// "/replay" and "/replay/{id}" never fit the same path.
const route score_routes[] = {
    {"GET", "/score.php", route_submission},
    {"GET", "/", route_hall},
    {"GET", "/api/scores", route_api_scores},
    {"GET", "/search", route_search},
    {"GET", "/confirmed", route_confirmed},
    {"GET", "/players", route_players},
    {"POST", "/replay", route_replay_upload},
    {"GET", "/replay/{id}", route_replay_download},
    {"GET", "/play", route_play},
    {"GET", "/watch/{id}", route_watch},
    {"GET", "/web/{name}", route_web_file},
};

// A refusal's page for a status the routes did not make themselves.
void refusal_page(int status, http_response& response) {
    // Statuses without their own text keep the generic reason.
    std::string reason = "The request could not be handled.";
    if (status == 404)
        reason = "There is no such page here.";
    else if (status == 405)
        reason = "This page does not take that method.";
    else if (status == 413)
        reason = "The upload is larger than this server takes.";
    else if (status == 431)
        reason = "Too many header lines, or header lines too long.";
    else if (status == 429)
        reason = "Too many refused requests from your address in the last minute.";
    send_page(response, status, message_page("Request refused", reason));
}

// Only these statuses count towards the refused limit; 429, 500 and 503 answers do not.
bool is_refusal(int status) {
    return status == 400 || status == 404 || status == 405 || status == 413 || status == 431;
}

}  // namespace

struct score_server::handlers : http_handler {
    route_context context;

    handlers(const server_settings& settings, score_store& store) : context(settings, store) {}

    // A refusal past the address's refusal limit is answered 429 instead:
    // its own count, so it never touches the quota of stored submissions.
    void count_refusal(const http_request& request, http_response& response) {
        // The whole response is replaced, so a 405's Allow header is dropped along with its page.
        if (!is_refusal(response.status))
            return;
        if (!context.refused.allow(request.remote_addr, context.settings.steady_clock())) {
            response = http_response();
            refusal_page(429, response);
        }
    }

    void handle(const http_request& request, http_response& response) override {
        const route_match match =
            find_route(score_routes, sizeof score_routes / sizeof score_routes[0], request.method,
                       request.path);
        if (match.result == route_result::found) {
            match.handler(context, request, match.id, response);
        } else if (match.result == route_result::wrong_method) {
            refusal_page(405, response);
            // Set after refusal_page, which builds the response the header is added to.
            response.set_header("Allow", match.allow);
        } else {
            refusal_page(404, response);
        }
        // Runs after every route, so a handler's own 400 or 404 is counted as well.
        count_refusal(request, response);
    }

    // Called for requests the transport refused itself, such as a body too large or too many
    // headers. The rate limit's verdict is ignored.
    void refused(const http_request& request, int status, http_response& response) override {
        refusal_page(status, response);
        // Counted, but the answer keeps its own status: the client learns
        // what was too large.
        context.refused.allow(request.remote_addr, context.settings.steady_clock());
    }

    void answered(const http_request& request, int status) override {
        if (!context.settings.log_requests)
            return;
        // The path only: the query carries the player's e-mail.
        fprintf(stderr, "%s %s %s %d\n", request.remote_addr.c_str(),
                printable(request.method).c_str(), printable(request.path).c_str(), status);
    }
};

namespace {

// A function returning a function pointer: the given clock when set, otherwise the system one.
int64_t (*or_system(int64_t (*given)(), int64_t (*fallback)()))() {
    return given ? given : fallback;
}

// The settings are taken by value, so the caller's copy keeps its null clocks.
server_settings with_clocks(server_settings settings) {
    settings.wall_clock = or_system(settings.wall_clock, system_wall_clock);
    settings.steady_clock = or_system(settings.steady_clock, system_steady_clock);
    return settings;
}

// Copies only the connection and size limits the transport enforces; the rest stays with the
// handlers.
transport_limits limits_of(const server_settings& settings) {
    transport_limits limits;
    limits.max_body_bytes = settings.max_body_bytes;
    limits.max_headers = settings.max_headers;
    limits.per_address = settings.per_address;
    limits.max_connections = settings.max_connections;
    limits.head_ms = settings.head_ms;
    limits.body_ms = settings.body_ms;
    limits.trusted_proxy = settings.trusted_proxy;
    return limits;
}

}  // namespace

// handlers_ is declared before transport_, so it is built first and *handlers_ is valid when the
// transport takes it. Reordering the members would hand the transport an empty pointer.
score_server::score_server(const server_settings& settings, score_store& store)
    : handlers_(new handlers(with_clocks(settings), store)),
      transport_(limits_of(settings), *handlers_) {}

// Defined where handlers is a complete type, as unique_ptr needs. Members go in reverse order, so
// transport_ is destroyed before the handlers it refers to.
score_server::~score_server() = default;

bool score_server::bind(const std::string& host, int port, std::string& error) {
    return transport_.bind(host, port, error);
}

void score_server::run() {
    transport_.run();
}

void score_server::stop() {
    transport_.stop();
}
