// Load on the score server over loopback: N clients for S seconds, each
// submitting new scores and reading the hall of fame in turn, against the
// real program on SQLite or PostgreSQL. Prints requests per second and the
// latency percentiles, then checks that every submission the server answered
// with 200 is in the hall of fame. With --kill the server is killed (SIGKILL)
// in the middle and started again on the same store: nothing answered may be
// lost. Bounded in count and time; it stops by itself.
//
//   server_load --server build/vexalon-scores [--store sqlite|postgres]
//               [--clients 8] [--seconds 10] [--kill]
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "postgres_cluster.h"
#include "server_test_support.h"

// Declared here so that start_server can hand the child this process's whole environment, with the
// server's key added.
extern char** environ;

namespace {

using steady = std::chrono::steady_clock;

// The same value goes into the server's VEXALON_SCORE_SECRET and into every submission built by
// game_query, so the server accepts the load's submissions.
const std::string secret = "L0adBench!";
// A hard cap on requests per client, whatever the time allows.
const int max_requests_per_client = 200000;

// parse clamps clients to 1..64 and seconds to 1..120; store must end up "sqlite" or "postgres".
struct options {
    std::string server;
    std::string store = "sqlite";
    int clients = 8;
    int seconds = 10;
    bool kill = false;
};

// Each client thread owns one of these and is the only writer, so no locking is needed; main reads
// them only after every thread has joined.
struct client_result {
    std::vector<double> latencies_ms;
    std::vector<std::string> acknowledged;  // names answered with 200
    long submissions = 0;
    long reads = 0;
    long failures = 0;
    long unanswered = 0;  // no HTTP answer at all (connection refused or cut)
};

// Port 0 is passed on the first start, and the port the server reports is read back from its log;
// a restart passes that port again. The child's stderr is appended to `log`, so each start adds
// its own start-up line instead of overwriting the last. Returns -1 when the spawn fails.
pid_t start_server(const options& o, const std::string& db, int port, const std::string& log) {
    std::vector<std::string> args = {o.server,
                                     "--allow-root",
                                     "--quiet",
                                     "--rate-limit",
                                     "0",
                                     "--db",
                                     db,
                                     "--listen",
                                     "127.0.0.1:" + std::to_string(port)};
    // These pointers point into `args`, which stays alive until posix_spawn has copied them.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back("VEXALON_SCORE_SECRET=" + secret);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so --server must be a path to the program itself.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The port from the start-up line of the newest start in `log` (up to 30 s).
int wait_for_port(const std::string& log, size_t starts) {
    // 1500 tries 20 ms apart give the 30 s. Each try rereads the whole log and counts start-up
    // lines, so with starts = 2 a restart is only seen once its own line is there, and the port of
    // the last line is returned.
    for (int i = 0; i < 1500; ++i) {
        FILE* file = fopen(log.c_str(), "r");
        if (file) {
            char line[512];
            size_t seen = 0;
            int port = -1;
            while (fgets(line, sizeof line, file)) {
                const char* at = strstr(line, "on http://127.0.0.1:");
                if (at) {
                    ++seen;
                    port = atoi(at + 20);
                }
            }
            fclose(file);
            if (seen >= starts)
                return port;
        }
        usleep(20000);
    }
    return -1;
}

double percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    // The index is p times the count, clamped to the last element. With 200 values, p = 0.99 gives
    // index 198, and p = 1.0 gives 200, clamped to 199, the maximum. nth_element reorders the
    // caller's vector.
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}

// Any unknown flag, or a value flag at the end with nothing after it, makes the whole parse fail.
bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--kill") {
            o.kill = true;
        } else if (i + 1 < argc && flag == "--server") {
            o.server = argv[++i];
        } else if (i + 1 < argc && flag == "--store") {
            o.store = argv[++i];
        } else if (i + 1 < argc && flag == "--clients") {
            o.clients = std::max(1, std::min(64, atoi(argv[++i])));
        } else if (i + 1 < argc && flag == "--seconds") {
            o.seconds = std::max(1, std::min(120, atoi(argv[++i])));
        } else {
            return false;
        }
    }
    return !o.server.empty() && (o.store == "sqlite" || o.store == "postgres");
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        fprintf(stderr,
                "usage: server_load --server PATH [--store sqlite|postgres] [--clients N] "
                "[--seconds S] [--kill]\n");
        return 2;
    }
    // Without this, writing to a connection that the killed server has closed would end the load
    // program with SIGPIPE instead of failing the request.
    signal(SIGPIPE, SIG_IGN);
    const std::string dir = make_scratch_dir("vexalon-load");
    const std::string log = dir + "/server.log";
    std::string db = "sqlite:" + dir + "/scores.db";
    postgres_cluster cluster;
    if (o.store == "postgres") {
        std::string reason;
        if (!cluster.start(reason)) {
            fprintf(stderr, "server_load: %s\n", reason.c_str());
            remove_tree(dir);
            // A distinct exit code for when the PostgreSQL cluster cannot be started, as opposed
            // to 1 for a failed run.
            return 77;
        }
        db = cluster.uri();
    }
    pid_t pid = start_server(o, db, 0, log);
    const int port = pid > 0 ? wait_for_port(log, 1) : -1;
    if (port <= 0) {
        fprintf(stderr, "server_load: the server did not start (see %s)\n", log.c_str());
        return 1;
    }

    // Sized before any thread starts, so each thread's reference into it stays valid; the vector
    // is never resized.
    std::vector<client_result> results(static_cast<size_t>(o.clients));
    const steady::time_point begin = steady::now();
    const steady::time_point end = begin + std::chrono::seconds(o.seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < o.clients; ++c) {
        threads.emplace_back([&, c] {
            client_result& r = results[static_cast<size_t>(c)];
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(2, 0);
            client.set_read_timeout(5, 0);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // A client stops at the deadline or at the request cap, whichever comes first.
            for (int i = 0; i < max_requests_per_client && steady::now() < end; ++i) {
                // Even requests submit and odd ones read, so each client alternates between the
                // two.
                const bool submit = i % 2 == 0;
                std::string name;
                std::string path = "/api/scores?limit=50";
                if (submit) {
                    // The client number and the request index make every name unique across the
                    // run, for example "c3n10", so the final check can match names one to one.
                    name = "c" + std::to_string(c) + "n" + std::to_string(i);
                    path = "/score.php?" + game_query(name, 10 * (i + 1), "load@example.net",
                                                      (c * 7919 + i) % 1000000, secret);
                }
                const steady::time_point sent = steady::now();
                httplib::Result result = client.Get(path.c_str());
                const double ms =
                    std::chrono::duration<double, std::milli>(steady::now() - sent).count();
                // A request with no HTTP answer waits 10 ms before the next one. Error statuses
                // are printed only for a client's first three, since failures minus unanswered
                // counts just those.
                if (!result || result->status != 200) {
                    ++r.failures;
                    if (!result) {
                        ++r.unanswered;
                        usleep(10000);  // the server is down: no busy loop
                    } else if (r.failures - r.unanswered <= 3) {
                        fprintf(stderr, "server_load: status %d for %s\n", result->status,
                                path.substr(0, 40).c_str());
                    }
                    continue;
                }
                // Latencies are kept only for answers with status 200, so failed requests don't
                // skew the percentiles.
                r.latencies_ms.push_back(ms);
                if (submit) {
                    ++r.submissions;
                    r.acknowledged.push_back(name);
                } else {
                    ++r.reads;
                }
            }
        });
    }
    // Counts server starts so that wait_for_port, after the restart, waits for a second start-up
    // line.
    size_t starts = 1;
    if (o.kill) {
        // Half the run: for --seconds 10 that is 5000 ms after begin.
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(o.seconds * 500));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        fprintf(stderr, "server_load: killed the server (SIGKILL), starting it again\n");
        pid = start_server(o, db, port, log);
        ++starts;
        // This is only reported; the clients go on, and any request that gets no answer is counted
        // as failed.
        if (pid <= 0 || wait_for_port(log, starts) != port)
            fprintf(stderr, "server_load: the server did not come back\n");
    }
    for (std::thread& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(steady::now() - begin).count();

    std::vector<double> all;
    std::set<std::string> acknowledged;
    long submissions = 0, reads = 0, failures = 0, unanswered = 0;
    for (client_result& r : results) {
        all.insert(all.end(), r.latencies_ms.begin(), r.latencies_ms.end());
        acknowledged.insert(r.acknowledged.begin(), r.acknowledged.end());
        submissions += r.submissions;
        reads += r.reads;
        failures += r.failures;
        unanswered += r.unanswered;
    }

    // Every answered submission must be in the hall of fame.
    std::set<std::string> stored;
    httplib::Client reader("127.0.0.1", port);
    reader.set_read_timeout(10, 0);
    long total = -1;
    // Reads the hall of fame 100 entries at a time, until a short page, an error or offset
    // 10,000,000.
    for (long offset = 0; offset < 10000000; offset += 100) {
        httplib::Result page =
            reader.Get(("/api/scores?limit=100&offset=" + std::to_string(offset)).c_str());
        if (!page || page->status != 200)
            break;
        const std::string& body = page->body;
        // The store's entry count is taken from the first page's "total" field.
        if (total < 0)
            total = atol(body.c_str() + body.find("\"total\":") + 8);
        size_t at = 0;
        size_t count = 0;
        while ((at = body.find("\"name\":\"", at)) != std::string::npos) {
            // 8 is the length of "name":" with its quotes, so the substring is the name up to its
            // closing quote.
            at += 8;
            stored.insert(body.substr(at, body.find('"', at) - at));
            ++count;
        }
        if (count < 100)
            break;
    }
    // A name that was answered with 200 but is missing from every page counts as lost.
    long lost = 0;
    for (const std::string& name : acknowledged)
        lost += stored.count(name) ? 0 : 1;

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    cluster.stop();
    printf("store %s, %d clients, %.1f s%s\n", o.store.c_str(), o.clients, elapsed,
           o.kill ? ", server killed (SIGKILL) at half time and restarted" : "");
    printf(
        "requests answered: %ld (%.0f per second): %ld submissions, %ld reads; %ld failed "
        "(%ld without an answer)\n",
        submissions + reads, (submissions + reads) / elapsed, submissions, reads, failures,
        unanswered);
    printf("latency ms: p50 %.2f, p99 %.2f, max %.2f\n", percentile(all, 0.50),
           percentile(all, 0.99), percentile(all, 1.0));
    // The number found in the store is derived as acknowledged minus lost, not counted directly.
    printf("acknowledged submissions: %zu, in the store: %zu of %ld entries, lost: %ld\n",
           acknowledged.size(), acknowledged.size() - static_cast<size_t>(lost), total, lost);
    remove_tree(dir);
    // Succeeds only if nothing was lost and at least one submission was answered, so a run where
    // every request failed still counts as a failure.
    return lost == 0 && !acknowledged.empty() ? 0 : 1;
}
