// vexalon-scores: the hall of fame server. Parses the options, opens the
// store, serves until SIGTERM or SIGINT, then finishes the requests under way
// and closes the store before it exits.
#include <limits.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "server/score_server.h"
#include "server/server_options.h"
#include "server/web_files.h"

namespace {

// The folder this program lies in, with its "/"; "" when unknown.
std::string own_folder() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::string();
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// "vexalon" beside this program when it is there, else the name alone, which
// the verifier's start looks up on PATH.
std::string default_verifier() {
    const std::string folder = own_folder();
    if (!folder.empty() && access((folder + "vexalon").c_str(), X_OK) == 0)
        return folder + "vexalon";
    return "vexalon";
}

// The browser build's real folder: --web's, which must be usable (false with
// the reason), else the one a package installs beside the program
// (bin/../share/vexalon/web) when it is there, else none.
bool web_folder(const server_options& options, std::string& real_dir, std::string& error) {
    real_dir.clear();
    if (options.no_web)
        return true;
    if (!options.web_dir.empty())
        return check_web_dir(options.web_dir, real_dir, error);
    const std::string folder = own_folder();
    std::string ignored;
    if (!folder.empty())
        check_web_dir(folder + "../share/vexalon/web", real_dir, ignored);
    return true;
}

// The verifier starts in its data folder, so a path relative to ours would
// name another file there: it is made absolute now. A bare name stays a
// name to look up on PATH.
std::string verifier_path(const std::string& given) {
    if (given.empty())
        return default_verifier();
    if (given[0] == '/' || given.find('/') == std::string::npos)
        return given;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        return given;
    return std::string(here) + "/" + given;
}

}  // namespace

int main(int argc, char** argv) {
    // Blocks of 64 KiB and more (request bodies up to --max-upload) are
    // mapped on their own and unmapped when freed. glibc would otherwise
    // raise this threshold after the first large free, and the memory of a
    // flood of uploads would stay with the process.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    server_options options;
    std::string error;
    if (!parse_server_options(argc, argv, options, error)) {
        fprintf(stderr, "vexalon-scores: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        fputs(server_usage(), stdout);
        return 0;
    }
    if (!options.web_dir.empty() && options.no_web) {
        fprintf(stderr, "vexalon-scores: --web and --no-web cannot go together\n");
        return 2;
    }
    std::string web_dir;
    if (!web_folder(options, web_dir, error)) {
        fprintf(stderr, "vexalon-scores: %s\n", error.c_str());
        return 2;
    }
    if (geteuid() == 0 && !options.allow_root) {
        fprintf(stderr,
                "vexalon-scores: refusing to run as root; run it as an ordinary user (the "
                "systemd unit does), or pass --allow-root\n");
        return 1;
    }
    server_settings settings;
    bool default_secret = false;
    if (!load_secret(options, settings.secret, default_secret, error)) {
        fprintf(stderr, "vexalon-scores: %s\n", error.c_str());
        return 1;
    }
    if (default_secret)
        fprintf(stderr,
                "vexalon-scores: warning: using the game's built-in check secret; anyone with "
                "the game's source can forge scores. Set VEXALON_SCORE_SECRET or --secret-file "
                "(and build the game with the same secret).\n");
    settings.per_minute = options.per_minute;
    settings.refused_per_minute = options.refused_per_minute;
    settings.per_address = options.per_address;
    settings.max_connections = options.max_connections;
    settings.trusted_proxy = options.trusted_proxy;
    settings.max_body_bytes = static_cast<size_t>(options.max_body_bytes);
    settings.max_headers = static_cast<size_t>(options.max_headers);
    settings.verifier = verifier_path(options.verifier);
    settings.verifier_data = options.verifier_data;
    settings.verify_seconds = options.verify_seconds;
    settings.log_requests = !options.quiet;
    settings.confirmed_only = options.confirmed_only;
    settings.web_dir = web_dir;

    // The store holds players' e-mail addresses: every file the server makes
    // (the database, its journal) is for its own user alone.
    umask(077);
    std::unique_ptr<score_store> store = make_score_store(options.db, error);
    if (!store || !store->open(error)) {
        fprintf(stderr, "vexalon-scores: %s\n", error.c_str());
        return 1;
    }

    // SIGTERM and SIGINT are taken by one thread with sigwait: the signal
    // handler context could not stop the server safely. Blocked here, before
    // any worker thread starts, so every thread inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // A client that hangs up mid-answer must not end the server.
    signal(SIGPIPE, SIG_IGN);

    score_server server(settings, *store);
    if (!server.bind(options.host, options.port, error)) {
        fprintf(stderr, "vexalon-scores: %s\n", error.c_str());
        store->close();
        return 1;
    }
    fprintf(stderr, "vexalon-scores: serving the hall of fame on http://%s:%d/\n",
            options.host.find(':') == std::string::npos ? options.host.c_str()
                                                        : ("[" + options.host + "]").c_str(),
            server.port());
    if (!web_dir.empty())
        fprintf(stderr, "vexalon-scores: serving the browser build from %s\n", web_dir.c_str());
    fflush(stderr);

    std::atomic<bool> finished(false);
    std::thread waiter([&server, &stop_signals, &finished] {
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        if (finished)
            return;
        fprintf(stderr, "vexalon-scores: %s: finishing the requests under way\n",
                signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
        // A stop that comes before the server is serving is not taken, so it
        // is asked again until run() has returned.
        while (!finished) {
            server.stop();
            usleep(20 * 1000);
        }
    });
    server.run();
    finished = true;
    // run() can also end without a signal (the listening socket failed):
    // wake the waiter so it can be joined.
    kill(getpid(), SIGTERM);
    waiter.join();
    store->close();
    fprintf(stderr, "vexalon-scores: stopped, the store is closed\n");
    return 0;
}
