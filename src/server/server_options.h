// The command line of vexalon-scores and the secret it checks submissions
// with.
#pragma once

#include <string>

#include "server/score_server.h"

struct server_options {
    std::string host = "127.0.0.1";
    int port = 8076;
    std::string db = "sqlite:vexalon-scores.db";
    std::string secret_file;
    std::string verifier;  // empty: "vexalon" beside this program, else on PATH
    std::string verifier_data;
    int per_minute = 10;
    int refused_per_minute = 60;
    int per_address = 16;
    int max_connections = 512;
    std::string trusted_proxy;
    long long max_body_bytes = 1024 * 1024;
    int max_headers = 64;
    int verify_seconds = 60;
    bool allow_root = false;
    bool quiet = false;
    // The browser build's folder (--web); empty: the one installed beside
    // the program, if any, unless --no-web.
    std::string web_dir;
    bool no_web = false;
    // The main table lists only scores confirmed by a replay.
    bool confirmed_only = false;
    bool help = false;
};

// Reads the arguments (argv[1] on). False with one line of reason in `error`.
bool parse_server_options(int argc, char** argv, server_options& options, std::string& error);

// "HOST:PORT", "[V6]:PORT" or ":PORT" into host and port (port 0: any free
// one, which the start-up line names). False when it is
// none of these.
bool parse_listen(const std::string& text, std::string& host, int& port);

// The secret: the first line of --secret-file when given, else the
// environment's VEXALON_SCORE_SECRET when set and not empty, else the game's
// build default (`is_default` then true). False with the reason when the file
// cannot be read or the secret is not exactly 10 characters.
bool load_secret(const server_options& options, std::string& secret, bool& is_default,
                 std::string& error);

// The usage text for --help.
const char* server_usage();
