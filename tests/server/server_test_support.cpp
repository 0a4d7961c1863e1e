/*
 * Builds what the score server's tests send and keep, and talks raw TCP to the server over
 * loopback. game_query and replay_submission share check_value, so both carry the same check for
 * equal name, score, rand and secret. make_scratch_dir hands out folders that remove_tree later
 * deletes. connect_from, send_all and read_reply make up the raw client path, with steady_ms
 * timing read_reply's deadline and reply_status reading the answer's code.
 */
#include "server_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "score/md5.h"
#include "score/score_shortcut.h"

namespace {

// The game's check value; md5_hex keeps no shared buffer, so the load
// bench's threads may call it at once.
std::string check_value(const std::string& name, int score, const std::string& secret, int rand) {
    // The fields run together with no separator, in the order 76, name, score, secret, rand: for
    // "Ann", 1230 and rand 1 the input is "76Ann1230", then the secret, then "1".
    const std::string input = "76" + name + std::to_string(score) + secret + std::to_string(rand);
    return md5_hex(input.c_str());
}

}  // namespace

std::string game_query(const std::string& name, int score, const std::string& email, int rand,
                       const std::string& secret) {
    const std::string check = check_value(name, score, secret, rand);
    return "gid=76&player=" + percent_encode(name) + "&score=" + std::to_string(score) +
           "&email=" + percent_encode(email) + "&rand=" + std::to_string(rand) + "&check=" + check;
}

std::string replay_submission(const std::string& name, int score, int rand,
                              const std::string& secret) {
    // No gid or email here; the email is not part of the check in game_query either, so both forms
    // get the same check.
    const std::string check = check_value(name, score, secret, rand);
    return "player=" + percent_encode(name) + "&score=" + std::to_string(score) +
           "&rand=" + std::to_string(rand) + "&check=" + check;
}

std::string make_scratch_dir(const char* stem) {
    std::string pattern = std::string("/tmp/") + stem + ".XXXXXX";
    // mkdtemp fills in the six X's in place; on failure the empty string comes back, which
    // remove_tree ignores.
    if (!mkdtemp(&pattern[0]))
        return std::string();
    chmod(pattern.c_str(), 0755);
    return pattern;
}

void remove_tree(const std::string& path) {
    // Only paths under /tmp/ with at least one more character pass, so neither the bare "/tmp/"
    // nor an empty path is ever removed.
    if (path.size() < 6 || path.compare(0, 5, "/tmp/") != 0)
        return;
    const std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", path.c_str());
}

bool write_text_file(const std::string& path, const std::string& text, int mode) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The write result is kept before fclose, so a short write and a failed close both give false;
    // the mode is set only after the file is complete.
    const bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0)
        return false;
    return ok && chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

int connect_from(const char* from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_in local;
    memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    // The local port stays zero, so bind fixes only the source address `from` and the kernel picks
    // the port.
    inet_pton(AF_INET, from, &local.sin_addr);
    struct sockaddr_in remote;
    memset(&remote, 0, sizeof remote);
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // A connect or send that the server holds up gives up after a second, so
    // no client of a test can hang it.
    struct timeval second = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<struct sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string read_reply(int fd, int limit_ms, size_t max_bytes) {
    std::string reply;
    // One deadline covers the whole read, not each recv: with limit_ms 1000, a first chunk at 400
    // ms leaves at most 600 ms for the rest.
    const long long end = steady_ms() + limit_ms;
    char buffer[8192];
    // The size is checked before each recv, so the reply can pass max_bytes by less than one
    // buffer.
    while (reply.size() < max_bytes) {
        const long long left = end - steady_ms();
        if (left <= 0)
            break;
        struct pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<size_t>(n));
    }
    return reply;
}

int reply_status(const std::string& reply) {
    if (reply.compare(0, 9, "HTTP/1.1 ") != 0 && reply.compare(0, 9, "HTTP/1.0 ") != 0)
        return 0;
    // atoi stops at the first non-digit: "HTTP/1.1 404 Not Found" gives 404, while a shorter or
    // differently started reply gives 0.
    return atoi(reply.c_str() + 9);
}

long long steady_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For 5 s and 250000000 ns this gives 5250.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
