#include "server/score_server.h"

#include <stdio.h>
#include <time.h>

#include <httplib.h>
#include <atomic>

#include "server/pages.h"
#include "server/replay_check.h"
#include "server/submission.h"

struct score_server::http {
    httplib::Server server;
    // Replays verified at the same time: each is a whole game run.
    std::atomic<int> verifying{0};
};

namespace {

const int max_api_limit = 100;
const int max_parallel_verifications = 2;

int64_t system_wall_clock() {
    return static_cast<int64_t>(time(nullptr));
}

int64_t system_steady_clock() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec);
}

// The part of the request target after "?", still percent-encoded.
std::string raw_query(const httplib::Request& request) {
    const size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// A query number: digits only, at most `limit`. An absent key gives `fallback`.
bool query_number(const httplib::Request& request, const char* key, int64_t fallback, int64_t limit,
                  int64_t& value) {
    if (!request.has_param(key)) {
        value = fallback;
        return true;
    }
    if (request.get_param_value_count(key) != 1)
        return false;
    const std::string text = request.get_param_value(key);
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

// Scripts are never needed: the pages are static HTML with inline style, so
// even a name that slipped past the escapes could run nothing.
void page_headers(httplib::Response& response) {
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

void send_page(httplib::Response& response, int status, const std::string& page) {
    page_headers(response);
    response.status = status;
    response.set_content(page, "text/html; charset=utf-8");
}

void send_json(httplib::Response& response, int status, const std::string& json) {
    page_headers(response);
    response.status = status;
    response.set_content(json, "application/json");
}

void refuse_submission(httplib::Response& response, const submission_result& result) {
    std::string reason = result.reason;
    if (result.field != submission_field::query)
        reason =
            std::string("Field \"") + submission_field_name(result.field) + "\": " + reason + ".";
    send_page(response, 400, message_page("Score not accepted", reason));
}

// A client's text for the log: control bytes and bytes past ASCII as "?", so
// a request cannot forge log lines; long texts cut.
std::string printable(const std::string& text) {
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
    std::string name = filename.substr(filename.find_last_of("/\\") + 1);
    if (name.size() > 80)
        name.resize(80);
    name = printable(name);
    return name.empty() ? "the replay" : name;
}

void refuse_replay(httplib::Response& response, const std::string& reason) {
    send_page(response, 400, message_page("Replay not accepted", reason));
}

std::string points_of(const std::string& name, int64_t score) {
    return name + "'s " + std::to_string(score) + " points";
}

// The verifier's verdict as a refusal; false when the replay reproduces its
// game and the answer is still to be given.
bool refused_by_verifier(const verify_outcome& outcome, httplib::Response& response) {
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
    fprintf(stderr, "vexalon-scores: %s\n", outcome.message.c_str());
    send_page(response, 500,
              message_page("Not verified", "The replay could not be verified here."));
    return true;
}

// The entry a verified replay names: refused unless the replay carries a
// submission made with this server's secret whose score is the one the
// replay reaches.
bool claim_of(const verify_outcome& outcome, const std::string& secret, replay_claim& claim,
              httplib::Response& response) {
    if (outcome.submission.empty()) {
        refuse_replay(response,
                      "The replay carries no submission: only the replay of a best game, recorded "
                      "with the score it sent, confirms an entry.");
        return false;
    }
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

// The answer to what the store made of a verified claim.
void answer_confirmation(confirm_status status, const replay_claim& claim,
                         const confirmed_replay& entry, const std::string& error,
                         httplib::Response& response) {
    switch (status) {
        case confirm_status::confirmed:
            send_page(response, 200, confirmed_page(entry.name, entry.score, entry.id));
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
void take_replay(const server_settings& settings, score_store& store, std::atomic<int>& verifying,
                 const httplib::Request& request, httplib::Response& response) {
    if (!request.has_file("replay") || request.get_file_value("replay").content.empty()) {
        refuse_replay(response,
                      "Field \"replay\": send the replay file as the form part \"replay\" "
                      "(multipart/form-data).");
        return;
    }
    const httplib::MultipartFormData& file = request.get_file_value("replay");
    const std::string hash = sha256_hex(file.content);
    confirmed_replay entry;
    std::string error;
    const lookup_status used = store.replay_by_hash(hash, entry, error);
    if (used != lookup_status::missing) {
        // A replay seen before needs no second run of the verifier.
        answer_confirmation(
            used == lookup_status::found ? confirm_status::replay_used : confirm_status::failed,
            replay_claim(), entry, error, response);
        return;
    }
    if (verifying.fetch_add(1) >= max_parallel_verifications) {
        verifying.fetch_sub(1);
        send_page(response, 503,
                  message_page("Busy", "Other replays are being verified; try again soon."));
        return;
    }
    const verify_outcome outcome =
        run_verifier(settings.verifier, settings.verifier_data, file.content,
                     shown_file_name(file.filename), settings.verify_seconds);
    verifying.fetch_sub(1);
    replay_claim claim;
    if (refused_by_verifier(outcome, response) ||
        !claim_of(outcome, settings.secret, claim, response))
        return;
    const confirm_status status = store.confirm(claim, hash, file.content, entry, error);
    answer_confirmation(status, claim, entry, error, response);
}

// GET /replay/<id>: a confirmed entry's replay as a file to save.
void send_replay(score_store& store, int64_t id, httplib::Response& response) {
    confirmed_replay entry;
    std::string error;
    const lookup_status found = store.replay_of(id, entry, error);
    if (found == lookup_status::failed) {
        fprintf(stderr, "vexalon-scores: reading a replay failed: %s\n", error.c_str());
        send_page(response, 503,
                  message_page("Not available", "The replay cannot be read just now."));
        return;
    }
    if (found == lookup_status::missing) {
        send_page(response, 404,
                  message_page("No replay here", "Entry " + std::to_string(id) +
                                                     " has no replay that confirmed it."));
        return;
    }
    page_headers(response);
    response.status = 200;
    response.set_header("Content-Disposition",
                        "attachment; filename=\"" + replay_file_name(entry) + "\"");
    response.set_content(entry.replay, "application/x-vexalon-replay");
}

}  // namespace

score_server::score_server(const server_settings& settings, score_store& store)
    : settings_(settings), store_(store), limit_(settings.per_minute), http_(new http) {
    if (!settings_.wall_clock)
        settings_.wall_clock = system_wall_clock;
    if (!settings_.steady_clock)
        settings_.steady_clock = system_steady_clock;
    install_routes();
}

score_server::~score_server() = default;

bool score_server::bind(const std::string& host, int port, std::string& error) {
    if (port == 0) {
        port_ = http_->server.bind_to_any_port(host);
        if (port_ <= 0) {
            error = "cannot listen on " + host + " (any port)";
            return false;
        }
        return true;
    }
    if (!http_->server.bind_to_port(host, port)) {
        error = "cannot listen on " + host + ":" + std::to_string(port) +
                " (in use, not an address of this machine, or a port that needs privileges)";
        return false;
    }
    port_ = port;
    return true;
}

void score_server::run() {
    http_->server.listen_after_bind();
}

void score_server::stop() {
    http_->server.stop();
}

void score_server::install_routes() {
    httplib::Server& server = http_->server;
    server.set_payload_max_length(settings_.max_body_bytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    // A short keep-alive, so a stop does not wait long for idle connections.
    server.set_keep_alive_timeout(2);
    // Answers go out at once: with Nagle's algorithm a small answer waited
    // for the client's delayed acknowledgement, some 40 ms a request.
    server.set_tcp_nodelay(true);

    const size_t max_headers = settings_.max_headers;
    server.set_pre_routing_handler(
        [max_headers](const httplib::Request& request, httplib::Response& response) {
            if (request.headers.size() <= max_headers)
                return httplib::Server::HandlerResponse::Unhandled;
            send_page(response, 431, message_page("Request refused", "Too many header lines."));
            return httplib::Server::HandlerResponse::Handled;
        });
    // Errors httplib answers itself (no such page, a body over the limit) get
    // a page of ours; the ones the handlers made keep theirs.
    const httplib::Server::HandlerWithResponse error_page = [](const httplib::Request&,
                                                               httplib::Response& response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        std::string reason = "The request could not be handled.";
        if (response.status == 404)
            reason = "There is no such page here.";
        else if (response.status == 413)
            reason = "The upload is larger than this server takes.";
        else if (response.status == 405)
            reason = "This page does not take that method.";
        send_page(response, response.status, message_page("Request refused", reason));
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(error_page);
    if (settings_.log_requests) {
        // The path only: the query carries the player's e-mail.
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            fprintf(stderr, "%s %s %s %d\n", request.remote_addr.c_str(),
                    printable(request.method).c_str(), printable(request.path).c_str(),
                    response.status);
        });
    }

    server.Get("/score.php", [this](const httplib::Request& request, httplib::Response& response) {
        if (!limit_.allow(request.remote_addr, settings_.steady_clock())) {
            send_page(response, 429,
                      message_page("Too many submissions",
                                   "Too many submissions from your address in the last minute; "
                                   "wait a minute and open the shortcut again."));
            return;
        }
        const submission_result result = read_submission(raw_query(request), settings_.secret);
        if (!result.ok) {
            refuse_submission(response, result);
            return;
        }
        stored_submission entry;
        entry.name = result.value.player;
        entry.score = result.value.score;
        entry.email = result.value.email;
        entry.rand = result.value.rand;
        entry.check = result.value.check;
        entry.address = request.remote_addr;
        entry.time = settings_.wall_clock();
        int64_t rank = 0;
        std::string error;
        const add_status status = store_.add(entry, rank, error);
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
            accepted_page(entry.name, entry.score, rank, status == add_status::already_recorded,
                          !settings_.verifier.empty()));
    });

    server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        int64_t offset = 0;
        if (!query_number(request, "offset", 0, 1000000000, offset)) {
            send_page(response, 400,
                      message_page("Request refused", "offset must be a whole number, 0 or more."));
            return;
        }
        std::vector<hall_entry> entries;
        int64_t total = 0;
        std::string error;
        if (!store_.page(offset, hall_page_size, entries, total, error)) {
            fprintf(stderr, "vexalon-scores: reading the hall of fame failed: %s\n", error.c_str());
            send_page(response, 503,
                      message_page("Not available", "The hall of fame cannot be read just now."));
            return;
        }
        send_page(response, 200, hall_page(entries, offset, total, !settings_.verifier.empty()));
    });

    server.Get("/api/scores", [this](const httplib::Request& request, httplib::Response& response) {
        int64_t offset = 0;
        int64_t limit = 0;
        if (!query_number(request, "offset", 0, 1000000000, offset)) {
            send_json(response, 400, error_json("offset must be a whole number, 0 or more"));
            return;
        }
        if (!query_number(request, "limit", hall_page_size, max_api_limit, limit) || limit < 1) {
            send_json(response, 400, error_json("limit must be a whole number from 1 to 100"));
            return;
        }
        std::vector<hall_entry> entries;
        int64_t total = 0;
        std::string error;
        if (!store_.page(offset, static_cast<int>(limit), entries, total, error)) {
            fprintf(stderr, "vexalon-scores: reading the hall of fame failed: %s\n", error.c_str());
            send_json(response, 503, error_json("the hall of fame cannot be read just now"));
            return;
        }
        send_json(response, 200, scores_json(entries, offset, static_cast<int>(limit), total));
    });

    server.Post("/replay", [this](const httplib::Request& request, httplib::Response& response) {
        if (settings_.verifier.empty()) {
            send_page(response, 404,
                      message_page("No replays here", "This server does not verify replays."));
            return;
        }
        if (!limit_.allow(request.remote_addr, settings_.steady_clock())) {
            send_page(response, 429,
                      message_page("Too many submissions",
                                   "Too many submissions from your address in the last minute."));
            return;
        }
        take_replay(settings_, store_, http_->verifying, request, response);
    });

    server.Get(R"(/replay/(\d{1,15}))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // At most 15 digits (the route's pattern): no overflow.
                   int64_t id = 0;
                   for (char c : request.matches[1].str())
                       id = id * 10 + (c - '0');
                   send_replay(store_, id, response);
               });
}
