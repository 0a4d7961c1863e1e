// Slow and greedy clients against the real program, alone and behind
// Debian's nginx with the packaged site file: 200 connections that trickle
// their heads from 200 addresses, and beside them two floods of each kind (a
// head trickled a byte at a time, header lines of 8 KiB, a chunked body past
// the cap, a Content-Length of 2 GiB), each from an address of its own, for a
// few seconds. Throughout, GET / from another address must be answered within
// a second, and the server's resident memory must come back to within a few
// MB of what it was before. Everything is on loopback, every loop ends by
// itself at a set time, and the figures are printed for the README.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server_test_support.h"

extern char** environ;

namespace {

const int slow_clients = 200;
const int run_ms = 8000;
const char* const flood_secret = "Fl00dTest!";

std::string read_text(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    fclose(file);
    return text;
}

// Resident memory of a process in KiB, 0 when it is gone.
long rss_kb(pid_t pid) {
    const std::string status = read_text("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : atol(status.c_str() + at + 6);
}

pid_t spawn(const std::vector<std::string>& arguments, const std::string& err_path) {
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> env = {"VEXALON_SCORE_SECRET=" + std::string(flood_secret),
                                    "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends a child with `signal_number` and waits for it (at most 10 s, then
// SIGKILL); its exit status, or -1.
int finish(pid_t pid, int signal_number) {
    if (pid <= 0)
        return -1;
    kill(pid, signal_number);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(20 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<struct sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// GET / from `from`; the status, and the time it took in `ms`.
int probe(int port, const char* from, long long& ms) {
    const long long began = steady_ms();
    const int fd = connect_from(from, port);
    int status = 0;
    if (fd >= 0) {
        if (send_all(fd, "GET / HTTP/1.1\r\nHost: scores.example.com\r\nConnection: close\r\n\r\n"))
            status = reply_status(read_reply(fd, 3000, 64));
        close(fd);
    }
    ms = steady_ms() - began;
    return status;
}

// What one kind of flood met: the statuses of the answers it got before its
// connections were closed, and how many connections it had.
struct flood_result {
    std::set<int> statuses;
    int connections = 0;
};

// One flood: connects from `from`, sends `head`, then `unit` again and
// again (nothing when empty, a byte every 100 ms when `trickle`) until the
// server closes or stops reading, notes the answer, and starts over, until
// `end`.
void flood(int port, const char* from, const std::string& head, const std::string& unit,
           bool trickle, long long end, flood_result& result) {
    while (steady_ms() < end) {
        const int fd = connect_from(from, port);
        if (fd < 0) {
            usleep(50 * 1000);
            continue;
        }
        ++result.connections;
        bool open = send_all(fd, head);
        size_t sent = 0;
        while (open && steady_ms() < end && sent < 256u * 1024 * 1024) {
            open = send_all(fd, trickle ? std::string("a") : unit);
            sent += trickle ? 1 : unit.size();
            if (trickle)
                usleep(100 * 1000);
            char byte;
            const ssize_t peeked = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
            if (peeked >= 0)
                open = false;  // an answer, or the end of the connection
        }
        const int status = reply_status(read_reply(fd, 500, 4096));
        if (status != 0 || steady_ms() < end)
            result.statuses.insert(status);
        close(fd);
    }
}

// 200 connections from 127.0.1.1 to 127.0.1.200, each sending one more byte
// of a head every half second; a connection the server closes is opened
// again. Counts the closes.
void slow_pool(int port, long long end, std::atomic<int>& cuts) {
    std::vector<int> fds(slow_clients, -1);
    while (steady_ms() < end) {
        for (int i = 0; i < slow_clients && steady_ms() < end; ++i) {
            if (fds[i] < 0) {
                const std::string from = "127.0.1." + std::to_string(i + 1);
                fds[i] = connect_from(from.c_str(), port);
                if (fds[i] >= 0 && !send_all(fds[i], "GET / HTTP/1.1\r\nX-Slow: ")) {
                    close(fds[i]);
                    fds[i] = -1;
                }
                continue;
            }
            char byte;
            const ssize_t peeked = recv(fds[i], &byte, 1, MSG_DONTWAIT | MSG_PEEK);
            if (peeked >= 0 || !send_all(fds[i], "s")) {
                close(fds[i]);
                fds[i] = -1;
                ++cuts;
            }
        }
        usleep(500 * 1000);
    }
    for (int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
}

// The kinds of flood, each run by floods_per_kind clients at once.
enum { trickled, header_lines, chunked, huge_length, flood_kinds };
const int floods_per_kind = 2;

struct flood_kind {
    std::string head;
    std::string unit;  // sent again and again; empty: a byte every 100 ms
};

const flood_kind* flood_table() {
    const std::string post =
        "POST /replay HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    static const flood_kind table[flood_kinds] = {
        {"GET / HTTP/1.1\r\nX-Trickle: ", ""},
        {"GET / HTTP/1.1\r\n", "X-Filler: " + std::string(8192, 'h') + "\r\n"},
        {post + "Transfer-Encoding: chunked\r\n\r\n",
         "4000\r\n" + std::string(0x4000, 'c') + "\r\n"},
        {post + "Content-Length: 2147483648\r\n\r\n", std::string(0x4000, 'l')},
    };
    return table;
}

struct run_figures {
    long long worst_probe_ms = 0;
    int probes = 0;
    int probes_ok = 0;
    long rss_before_kb = 0;
    long rss_peak_kb = 0;
    long rss_after_kb = 0;
    int slow_cuts = 0;
    flood_result floods[flood_kinds][floods_per_kind];

    // Connections of all floods of a kind.
    int connections(int kind) const {
        int sum = 0;
        for (const flood_result& one : floods[kind])
            sum += one.connections;
        return sum;
    }
    // Whether every flood of a kind got one of `answers`.
    bool answered(int kind, const std::set<int>& answers) const {
        for (const flood_result& one : floods[kind]) {
            bool any = false;
            for (int status : answers)
                any = any || one.statuses.count(status) != 0;
            if (!any)
                return false;
        }
        return true;
    }
};

// The floods against `port` for run_ms, probing from `probe_from`, with the
// memory of `server` sampled beside them.
run_figures attack(int port, pid_t server, const char* probe_from) {
    run_figures figures;
    long long ms = 0;
    for (int i = 0; i < 5; ++i)
        probe(port, probe_from, ms);
    figures.rss_before_kb = rss_kb(server);
    const long long end = steady_ms() + run_ms;
    std::atomic<int> cuts(0);
    std::vector<std::thread> threads;
    threads.emplace_back(slow_pool, port, end, std::ref(cuts));
    // Eight floods, two of each kind, each from an address of its own.
    std::vector<std::string> addresses;
    for (int i = 0; i < flood_kinds * floods_per_kind; ++i)
        addresses.push_back("127.0.2." + std::to_string(i + 1));
    for (int kind = 0; kind < flood_kinds; ++kind) {
        const flood_kind& what = flood_table()[kind];
        for (int copy = 0; copy < floods_per_kind; ++copy)
            threads.emplace_back(flood, port, addresses[kind * floods_per_kind + copy].c_str(),
                                 what.head, what.unit, what.unit.empty(), end,
                                 std::ref(figures.floods[kind][copy]));
    }
    while (steady_ms() < end) {
        const int status = probe(port, probe_from, ms);
        ++figures.probes;
        figures.probes_ok += status == 200;
        figures.worst_probe_ms = std::max(figures.worst_probe_ms, ms);
        figures.rss_peak_kb = std::max(figures.rss_peak_kb, rss_kb(server));
        usleep(100 * 1000);
    }
    for (std::thread& thread : threads)
        thread.join();
    figures.slow_cuts = cuts;
    // Every client is gone; the server has a moment to close its side.
    usleep(1500 * 1000);
    probe(port, probe_from, ms);
    figures.rss_after_kb = rss_kb(server);
    return figures;
}

void print_figures(const char* title, const run_figures& f) {
    printf(
        "%s: %d of %d GET / answered 200, the slowest in %lld ms; RSS %ld KiB before, "
        "%ld KiB at most, %ld KiB after; %d slow connections cut; connections of the "
        "floods: trickled %d, header lines %d, chunked %d, 2 GiB %d\n",
        title, f.probes_ok, f.probes, f.worst_probe_ms, f.rss_before_kb, f.rss_peak_kb,
        f.rss_after_kb, f.slow_cuts, f.connections(trickled), f.connections(header_lines),
        f.connections(chunked), f.connections(huge_length));
    fflush(stdout);
}

void expect_held(const run_figures& f, const std::set<int>& header_answers) {
    EXPECT_GT(f.probes, 30);
    EXPECT_EQ(f.probes_ok, f.probes);
    EXPECT_LT(f.worst_probe_ms, 1000);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose (its quarantine),
    // so the memory figures mean something only in a normal build.
    EXPECT_LT(f.rss_after_kb - f.rss_before_kb, 4096) << "memory not given back";
    EXPECT_LT(f.rss_peak_kb - f.rss_before_kb, 32768);
#endif
    // The head deadline cut the slow heads, and every flood was refused or
    // cut rather than read in full.
    EXPECT_GE(f.slow_cuts, slow_clients);
    EXPECT_GE(f.connections(trickled), 2 * floods_per_kind);
    EXPECT_GE(f.connections(header_lines), 2 * floods_per_kind);
    EXPECT_TRUE(f.answered(chunked, {413})) << "chunked body past the cap";
    EXPECT_TRUE(f.answered(huge_length, {413})) << "2 GiB Content-Length";
    EXPECT_TRUE(f.answered(header_lines, header_answers)) << "header lines of 8 KiB";
}

class flood_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_scratch_dir("vexalon-flood");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        EXPECT_EQ(finish(server_, SIGTERM), 0) << read_text(dir_ + "/server.err");
        remove_tree(dir_);
    }
    // The program on a free port; its port, or -1.
    int start_server(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            VEXALON_SCORES_BINARY, "--allow-root", "--listen",
            "127.0.0.1:0",         "--db",         "sqlite:" + dir_ + "/s.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = spawn(args, dir_ + "/server.err");
        for (int i = 0; i < 1500 && server_ > 0; ++i) {
            const std::string text = read_text(dir_ + "/server.err");
            const size_t at = text.find("on http://127.0.0.1:");
            if (at != std::string::npos)
                return atoi(text.c_str() + at + 20);
            usleep(20 * 1000);
        }
        return -1;
    }

    std::string dir_;
    pid_t server_ = -1;
};

TEST_F(flood_test, the_server_alone_answers_throughout_and_gives_the_memory_back) {
    const int port = start_server({"--quiet"});
    ASSERT_GT(port, 0) << read_text(dir_ + "/server.err");
    const run_figures figures = attack(port, server_, "127.0.0.1");
    print_figures("alone", figures);
    expect_held(figures, {431});
}

// The packaged site file, its addresses put on loopback ports of the test's
// own, in a configuration of the test's own (temp prefix, no service).
std::string nginx_config(const std::string& prefix, int listen_port, int server_port) {
    std::string site = read_text(VEXALON_NGINX_SITE);
    const std::string listen = "listen 80;";
    const std::string upstream = "server 127.0.0.1:8076;";
    const size_t at_listen = site.find(listen);
    const size_t at_upstream = site.find(upstream);
    if (at_listen == std::string::npos || at_upstream == std::string::npos)
        return std::string();
    site.replace(at_listen, listen.size(), "listen 127.0.0.1:" + std::to_string(listen_port) + ";");
    site.replace(site.find(upstream), upstream.size(),
                 "server 127.0.0.1:" + std::to_string(server_port) + ";");
    return "daemon off;\nworker_processes 1;\npid " + prefix + "/nginx.pid;\nerror_log " + prefix +
           "/error.log;\nevents { worker_connections 1024; }\nhttp {\n    access_log off;\n"
           "    client_body_temp_path " +
           prefix + "/body;\n    proxy_temp_path " + prefix + "/proxy;\n    fastcgi_temp_path " +
           prefix + "/fastcgi;\n    uwsgi_temp_path " + prefix + "/uwsgi;\n    scgi_temp_path " +
           prefix + "/scgi;\n" + site + "}\n";
}

TEST_F(flood_test, behind_nginx_with_the_packaged_site_the_same_holds) {
    if (access("/usr/sbin/nginx", X_OK) != 0)
        GTEST_SKIP() << "nginx is not installed (tools/setup.sh installs it)";
    const int port = start_server({"--quiet", "--trust-proxy", "127.0.0.1"});
    ASSERT_GT(port, 0) << read_text(dir_ + "/server.err");
    const int proxy_port = free_port();
    const std::string config = nginx_config(dir_, proxy_port, port);
    ASSERT_FALSE(config.empty()) << "the site file has no 'listen 80;' or upstream line";
    ASSERT_TRUE(write_text_file(dir_ + "/nginx.conf", config));
    const pid_t nginx = spawn({"/usr/sbin/nginx", "-p", dir_ + "/", "-c", dir_ + "/nginx.conf",
                               "-e", dir_ + "/error.log"},
                              dir_ + "/nginx.err");
    ASSERT_GT(nginx, 0);
    long long ms = 0;
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = probe(proxy_port, "127.0.0.3", ms) == 200;
        if (!up)
            usleep(100 * 1000);
    }
    if (!up)
        finish(nginx, SIGQUIT);
    ASSERT_TRUE(up) << read_text(dir_ + "/nginx.err") << read_text(dir_ + "/error.log");
    const run_figures figures = attack(proxy_port, server_, "127.0.0.3");
    print_figures("behind nginx", figures);
    expect_held(figures, {400, 414, 431, 494});
    // The server counted the players' addresses that nginx passed on, not
    // the proxy's own: a limit of 10 a minute holds for each of them.
    for (int i = 0; i < 2; ++i) {
        const std::string from = "127.0.3." + std::to_string(i + 1);
        int accepted = 0;
        for (int n = 0; n < 11; ++n) {
            const int fd = connect_from(from.c_str(), proxy_port);
            ASSERT_GE(fd, 0);
            send_all(fd,
                     "GET /score.php?" +
                         game_query("P" + std::to_string(i), 10 * (n + 1), "", n, flood_secret) +
                         " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            accepted += reply_status(read_reply(fd, 3000, 64)) == 200;
            close(fd);
        }
        EXPECT_EQ(accepted, 10) << from;
    }
    EXPECT_EQ(finish(nginx, SIGQUIT), 0) << read_text(dir_ + "/error.log");
}

}  // namespace
