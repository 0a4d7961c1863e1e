/*
 * Turns the command line into server_options through getopt_long, and reads the check secret.
 * parse_server_options walks long_options and sets the flag-only booleans itself. It hands every
 * option with a value to apply_option, which parses the address, path and size options.
 * apply_option passes the plain bounded integers on to number_option, which finds that option's
 * row in number_flags by its full name and writes through the row's member pointer. whole_number
 * is the one integer parser behind every numeric value, the port of parse_listen included.
 * load_secret then reads the secret_file that the parse filled in.
 */
#include "server/server_options.h"

#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "score/score_settings.h"

namespace {

// Takes decimal digits only: a leading '-' or '+' is refused, and *end must be the terminator, so
// "12x" fails. A value too large for strtoll comes back as LLONG_MAX, which is above every `high`
// used in this file.
bool whole_number(const char* text, long long low, long long high, long long& value) {
    // Without this check an empty text would pass as 0, because strtoll leaves `end` at the
    // terminator.
    if (!*text)
        return false;
    char* end = nullptr;
    value = strtoll(text, &end, 10);
    return *end == '\0' && text[0] != '-' && text[0] != '+' && value >= low && value <= high;
}

// The options that take a whole number within bounds, one line each.
struct number_flag {
    const char* flag;
    long long low;
    long long high;
    // A pointer to an int member, so one table row can fill any int field of server_options.
    int server_options::*field;
};

// A new bounded option needs a row here and a long_options entry with opt_number. The row's flag
// must be "--" plus the long name, since number_option matches the flag text that
// parse_server_options builds.
const number_flag number_flags[] = {
    {"--rate-limit", 0, 1000000, &server_options::per_minute},
    {"--refused-limit", 0, 1000000, &server_options::refused_per_minute},
    {"--per-address", 1, 10000, &server_options::per_address},
    {"--max-connections", 1, 100000, &server_options::max_connections},
    {"--max-headers", 4, 1000, &server_options::max_headers},
    {"--verify-seconds", 1, 3600, &server_options::verify_seconds},
};

// True when `flag` is one of number_flags; `error` then says what is wrong
// with `value`, or stays empty.
bool number_option(const std::string& flag, const char* value, server_options& options,
                   std::string& error) {
    for (const number_flag& row : number_flags) {
        if (flag != row.flag)
            continue;
        long long number = 0;
        if (!whole_number(value, row.low, row.high, number)) {
            error = flag + " takes a whole number from " + std::to_string(row.low) + " to " +
                    std::to_string(row.high);
            // True even for a bad value, because the flag was recognised; the caller judges
            // success by whether `error` is empty.
            return true;
        }
        // No value is lost in the cast, since every row's high bound is at most 1000000.
        options.*row.field = static_cast<int>(number);
        return true;
    }
    // No row matched; `error` is left exactly as it was.
    return false;
}

}  // namespace

// The defaults named here repeat the initializers in server_options, so a change to one needs the
// same change to the other.
const char* server_usage() {
    return "Usage: vexalon-scores [options]\n"
           "The hall of fame for Vexalon: takes the scores that \"The Best Players.url\"\n"
           "submits and shows the best players.\n\n"
           "  --listen HOST:PORT    address to serve on (default 127.0.0.1:8076)\n"
           "  --db sqlite:PATH      the SQLite file (default sqlite:vexalon-scores.db)\n"
           "  --db postgresql://... a PostgreSQL database instead\n"
           "  --secret-file PATH    read the check secret from the file's first line\n"
           "                        (else VEXALON_SCORE_SECRET, else the game's default)\n"
           "  --rate-limit N        stored submissions and verified replays per address\n"
           "                        and minute (default 10, 0: off)\n"
           "  --refused-limit N     refused requests per address and minute before they\n"
           "                        are answered 429 (default 60, 0: off)\n"
           "  --per-address N       open connections from one address (default 16)\n"
           "  --max-connections N   open connections in all (default 512)\n"
           "  --trust-proxy ADDR    count the client address that the proxy at ADDR\n"
           "                        names in X-Real-IP (default: trust none)\n"
           "  --max-upload BYTES    largest request body, a replay (default 1048576)\n"
           "  --max-headers N       most header lines in a request (default 64)\n"
           "  --verifier PATH       the game, to verify replays with --verify\n"
           "                        (default: vexalon beside this program, else on PATH)\n"
           "  --verifier-data DIR   the game's data folder the verifier runs in\n"
           "                        (default: the working folder)\n"
           "  --verify-seconds N    time limit of one verification (default 60)\n"
           "  --web DIR             serve the game's browser build from DIR: /play, and\n"
           "                        /watch/ID for a confirmed entry's replay (default:\n"
           "                        ../share/vexalon/web beside this program, if there)\n"
           "  --no-web              serve no browser build, not even an installed one\n"
           "  --confirmed-only      list only scores confirmed by a replay on the main\n"
           "                        table (all are still stored and searched)\n"
           "  --allow-root          run even as root (not advised)\n"
           "  --quiet               no line per request on standard error\n"
           "  --help                this text\n";
}

bool parse_listen(const std::string& text, std::string& host, int& port) {
    // Splitting at the last colon keeps IPv6 colons in the host: "[::1]:80" gives "[::1]", and the
    // brackets are then stripped to leave "::1".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // ":8080", and also "[]:8080", end up with an empty host, which becomes 127.0.0.1.
    if (host.empty())
        host = "127.0.0.1";
    long long value = 0;
    // "host:" fails here, because whole_number refuses the empty text after the colon.
    if (!whole_number(text.c_str() + colon + 1, 0, 65535, value))
        return false;
    port = static_cast<int>(value);
    return true;
}

namespace {

// The long options; the value of a flag-only option is its own letter-free
// code, the others' codes index the switch in apply_option.
enum option_code {
    // Matching the short "-h" of the option string lets -h and --help share one case. The other
    // codes start at 256 so that none of them can equal a character, ':' or '?' that getopt_long
    // returns.
    opt_help = 'h',
    opt_allow_root = 256,
    opt_quiet,
    opt_confirmed_only,
    opt_no_web,
    opt_listen,
    opt_db,
    opt_secret_file,
    opt_verifier,
    opt_verifier_data,
    opt_web,
    opt_trust_proxy,
    opt_max_upload,
    // All the bounded integer options share this code; apply_option's default case tells them
    // apart by the flag's name.
    opt_number,  // one of number_flags, found by its name
};

// getopt_long needs the all-zero row at the end. It also accepts an unambiguous abbreviation such
// as "--conf"; `index` then points at the full row, so the messages name the whole option.
const struct option long_options[] = {
    {"help", no_argument, nullptr, opt_help},
    {"allow-root", no_argument, nullptr, opt_allow_root},
    {"quiet", no_argument, nullptr, opt_quiet},
    {"confirmed-only", no_argument, nullptr, opt_confirmed_only},
    {"no-web", no_argument, nullptr, opt_no_web},
    {"listen", required_argument, nullptr, opt_listen},
    {"db", required_argument, nullptr, opt_db},
    {"secret-file", required_argument, nullptr, opt_secret_file},
    {"verifier", required_argument, nullptr, opt_verifier},
    {"verifier-data", required_argument, nullptr, opt_verifier_data},
    {"web", required_argument, nullptr, opt_web},
    {"trust-proxy", required_argument, nullptr, opt_trust_proxy},
    {"max-upload", required_argument, nullptr, opt_max_upload},
    {"rate-limit", required_argument, nullptr, opt_number},
    {"refused-limit", required_argument, nullptr, opt_number},
    {"per-address", required_argument, nullptr, opt_number},
    {"max-connections", required_argument, nullptr, opt_number},
    {"max-headers", required_argument, nullptr, opt_number},
    {"verify-seconds", required_argument, nullptr, opt_number},
    {nullptr, 0, nullptr, 0},
};

// Takes one option that has a value; false with the reason in `error`.
bool apply_option(int code, const std::string& flag, const char* value, server_options& options,
                  std::string& error) {
    // Declared before the switch because a case label may not jump past an initialized local that
    // is still in scope.
    long long number = 0;
    switch (code) {
        case opt_listen:
            if (parse_listen(value, options.host, options.port))
                return true;
            error = std::string(
                        "--listen takes HOST:PORT (a port from 0, any free one, to 65535), not '") +
                    value + "'";
            return false;
        case opt_db:
            options.db = value;
            return true;
        case opt_secret_file:
            options.secret_file = value;
            return true;
        case opt_verifier:
            options.verifier = value;
            return true;
        case opt_verifier_data:
            options.verifier_data = value;
            return true;
        case opt_web:
            // An empty value is refused because an empty web_dir means the build installed beside
            // the program.
            if (!*value) {
                error = "--web takes the folder of the browser build, not ''";
                return false;
            }
            options.web_dir = value;
            return true;
        // The braces end the scope of host and port before the next label; without them, the jump
        // to a later case would cross their initialization, which C++ rejects.
        case opt_trust_proxy: {
            std::string host;
            int port = 0;
            // Appending ":0" reuses parse_listen to strip brackets and to split at that added
            // colon: "::1" becomes "::1:0", giving the host "::1". The character filter then
            // refuses names such as "localhost".
            if (!parse_listen(std::string(value) + ":0", host, port) || host.empty() ||
                host.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos) {
                error = std::string("--trust-proxy takes a numeric address, not '") + value + "'";
                return false;
            }
            options.trusted_proxy = host;
            return true;
        }
        case opt_max_upload:
            // From 1 KiB to 1 GiB.
            if (!whole_number(value, 1024, 1024LL * 1024 * 1024, number)) {
                error = "--max-upload takes a number of bytes from 1024 to 1073741824";
                return false;
            }
            options.max_body_bytes = number;
            return true;
        default:
            // number_option's result is not used; success is read from `error`, which
            // parse_server_options cleared before the loop.
            number_option(flag, value, options, error);
            return error.empty();
    }
}

}  // namespace

bool parse_server_options(int argc, char** argv, server_options& options, std::string& error) {
    // Cleared first, because apply_option's default case reports success as error.empty().
    error.clear();
    // getopt_long keeps its place in globals: 0 starts it afresh (also
    // for a second parse in one process), and the leading ':' and opterr
    // of 0 let this function word every complaint itself.
    optind = 0;
    opterr = 0;
    for (;;) {
        // Stays -1 for the short -h and for the ':' and '?' returns, so `flag` falls back to the
        // text as written.
        int index = -1;
        const int code = getopt_long(argc, argv, ":h", long_options, &index);
        if (code == -1)
            break;
        // The option as written, for the messages: its full name when known.
        const std::string written = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        const std::string flag =
            index >= 0 ? std::string("--") + long_options[index].name : written;
        switch (code) {
            case opt_help:
                options.help = true;
                break;
            case opt_allow_root:
                options.allow_root = true;
                break;
            case opt_quiet:
                options.quiet = true;
                break;
            case opt_confirmed_only:
                options.confirmed_only = true;
                break;
            case opt_no_web:
                options.no_web = true;
                break;
            case ':':
                // Cut at '=' so the message names only the option, not what followed it.
                error = written.substr(0, written.find('=')) + " needs a value";
                return false;
            case '?':
                error = written + ": unknown option (see --help)";
                return false;
            default:
                if (!apply_option(code, flag, optarg, options, error))
                    return false;
        }
    }
    // GNU getopt_long moves words that are not options after the options, so any such word is left
    // from optind on. Only the first of them is named.
    if (optind < argc) {
        error = std::string(argv[optind]) + ": unknown option (see --help)";
        return false;
    }
    return true;
}

bool load_secret(const server_options& options, std::string& secret, bool& is_default,
                 std::string& error) {
    // Set false first so that every failure path also leaves it false.
    is_default = false;
    if (!options.secret_file.empty()) {
        FILE* file = fopen(options.secret_file.c_str(), "rb");
        if (!file) {
            error = "cannot read the secret file " + options.secret_file + ": " + strerror(errno);
            return false;
        }
        // fgets reads at most 255 characters, so a longer first line is cut short; it still fails
        // the length check below.
        char line[256] = "";
        // An empty file gives an empty secret, which the length check then reports as 0
        // characters.
        if (!fgets(line, sizeof line, file))
            line[0] = '\0';
        fclose(file);
        secret = line;
        // Strips both "\n" and "\r\n" line ends: "abcdefghij\r\n" gives the 10-character secret
        // "abcdefghij".
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
            secret.pop_back();
    } else {
        const char* from_environment = getenv("VEXALON_SCORE_SECRET");
        // A variable that is set but empty counts as unset and falls through to the build default.
        if (from_environment && *from_environment) {
            secret = from_environment;
        } else {
            // The same default the game is built with (the CMake cache
            // variable VEXALON_SCORE_SECRET), so both agree out of the box.
            secret = VEXALON_SCORE_SECRET_DEFAULT;
            is_default = true;
        }
    }
    // The check covers every source, the build default included.
    if (secret.size() != score_secret_length) {
        // The length only: the secret itself is never printed.
        error = "the check secret has " + std::to_string(secret.size()) +
                " characters; the game's submissions need exactly " +
                std::to_string(static_cast<int>(score_secret_length));
        return false;
    }
    return true;
}
