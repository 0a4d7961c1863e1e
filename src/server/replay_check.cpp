/*
 * Writes an uploaded replay to a private temporary file, spawns the verifier on it with standard
 * output and error piped back, collects both until a deadline, reaps the child, removes the file
 * and sorts exit status and output into a verify_outcome. read_verifier_line checks the output for
 * exit 0 and 1. hide_path takes the temporary path out of the exit-2 message. sha256_hex gives the
 * digest of a replay's bytes.
 */
#include "server/replay_check.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <nettle/sha2.h>

#include <vector>

// The process environment that child_environment copies.
extern char** environ;

namespace {

// More than the verifier's one line, less than would let a broken one fill
// the server's memory.
const size_t max_output_bytes = 64 * 1024;

int64_t now_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds on a monotonic clock, so setting the wall clock does not move the deadline.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool write_all(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        // A write interrupted by a signal is retried; a short write continues where it stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // An error or a zero-byte write gives up.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads what is ready on `fd` into `out`; false once it is at its end.
bool drain(int fd, std::string& out) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted read or one with nothing ready leaves the pipe open for the next poll.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0)
        return false;
    // Past the cap the bytes are still read and dropped, so the child never blocks on a full pipe;
    // the text can run past the cap by at most one buffer of 4096.
    if (out.size() < max_output_bytes)
        out.append(buffer, static_cast<size_t>(n));
    return true;
}

std::string first_line(const std::string& text) {
    // With no newline find gives npos and the whole text is kept.
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 300)
        line.resize(300);
    return line;
}

// The child's environment: ours, with SDL told to open no window and no
// sound device.
std::vector<std::string> child_environment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        // 16 is the length of each prefix, so only these two variables are replaced.
        if (strncmp(*entry, "SDL_VIDEODRIVER=", 16) != 0 &&
            strncmp(*entry, "SDL_AUDIODRIVER=", 16) != 0)
            env.push_back(*entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// Sets only the kind and the message; score and passes stay 0.
verify_outcome failure(const std::string& message) {
    verify_outcome outcome;
    outcome.kind = verify_kind::failed;
    outcome.message = message;
    return outcome;
}

}  // namespace

bool read_verifier_line(const std::string& output, int status, verify_outcome& outcome) {
    long long score = 0;
    long long passes = 0;
    // %15[a-z] stores at most 15 letters plus the terminator, which fits in 16.
    char verdict[16] = "";
    int used = 0;
    // %n is not counted in sscanf's result, so 3 means all three fields were read; used is then
    // the number of characters consumed.
    if (sscanf(output.c_str(), "score %lld, passes %lld, state hash %15[a-z]%n", &score, &passes,
               verdict, &used) != 3)
        return false;
    // What follows the verdict: nothing, a newline, or the submission line.
    std::string rest = output.substr(static_cast<size_t>(used));
    std::string submission;
    static const char prefix[] = "\nsubmission ";
    // sizeof prefix - 1 is the prefix without its terminator, 12 characters.
    if (rest.compare(0, sizeof prefix - 1, prefix) == 0) {
        const size_t end = rest.find('\n', sizeof prefix - 1);
        submission = rest.substr(sizeof prefix - 1, end - (sizeof prefix - 1));
        // rest keeps the newline ending the submission line, which the check below accepts.
        rest = end == std::string::npos ? std::string() : rest.substr(end);
        if (submission.empty())
            return false;
    }
    // At most one newline may follow: "...matches\n" passes, "...matches\nmore" is refused.
    if (rest != "\n" && !rest.empty())
        return false;
    // The printed verdict must agree with the exit status: exit 0 with "differs" is refused.
    const std::string expected = status == 0 ? "matches" : "differs";
    if (verdict != expected || score < 0 || passes < 0)
        return false;
    outcome.kind = status == 0 ? verify_kind::matches : verify_kind::differs;
    outcome.score = score;
    outcome.passes = passes;
    outcome.submission = submission;
    return true;
}

std::string hide_path(const std::string& text, const std::string& path, const std::string& shown) {
    // One pass, the whole path before its last part, so that a shown name
    // which contains either is never replaced again.
    const std::string base = path.substr(path.rfind('/') + 1);
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // The full path is tried before its last part at each position, so where both match the
        // full path is replaced whole.
        if (!path.empty() && text.compare(at, path.size(), path) == 0) {
            out += shown;
            at += path.size();
        } else if (!base.empty() && text.compare(at, base.size(), base) == 0) {
            out += shown;
            at += base.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

verify_outcome run_verifier(const std::string& verifier, const std::string& data_dir,
                            const std::string& replay, const std::string& shown_name,
                            int time_limit_seconds) {
    const char* tmp = getenv("TMPDIR");
    // mkstemp rewrites the six X in place, so the name is copied into a writable buffer.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexalon-replay-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkstemp makes the file readable and writable by this user only.
    const int file = mkstemp(name.data());
    if (file < 0)
        return failure("cannot make a temporary file for the replay");
    path = name.data();
    const bool written = write_all(file, replay);
    ::close(file);
    if (!written) {
        unlink(path.c_str());
        return failure("cannot write the replay to a temporary file");
    }

    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the pipe ends out of the child except as its standard output and error,
    // which dup2 makes without the flag.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        unlink(path.c_str());
        return failure("cannot make a pipe for the verifier");
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        unlink(path.c_str());
        return failure("cannot make a pipe for the verifier");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The verifier reads nothing from the server: standard input is /dev/null.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    // Nothing else of the server's reaches the verifier: not the clients'
    // sockets (accepted without close-on-exec), not the store's files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!data_dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, data_dir.c_str());
    // The child starts with default signal handling, whatever the server
    // blocked for its own shutdown.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> env = child_environment();
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::string arg0 = verifier;
    std::string arg1 = "--verify";
    // The temporary file's path is the third argument.
    char* argv[] = {&arg0[0], &arg1[0], &path[0], nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH; a name with a slash is run as given.
    const int spawned =
        verifier.find('/') == std::string::npos
            ? posix_spawnp(&pid, verifier.c_str(), &actions, &attributes, argv, envp.data())
            : posix_spawn(&pid, verifier.c_str(), &actions, &attributes, argv, envp.data());
    // After the spawn the parent closes its write ends, so the read ends see end of file once the
    // child's copies close.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        unlink(path.c_str());
        return failure("cannot run the replay verifier " + verifier + ": " + strerror(spawned));
    }

    std::string out;
    std::string err;
    bool out_open = true;
    bool err_open = true;
    bool killed = false;
    // One deadline covers both reading the output and waiting for the exit.
    const int64_t deadline = now_ms() + static_cast<int64_t>(time_limit_seconds) * 1000;
    while (out_open || err_open) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // A negative descriptor makes poll skip a pipe already at its end.
        struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        if (!out_open)
            fds[0].fd = -1;
        if (!err_open)
            fds[1].fd = -1;
        // Waits at most a second per pass, or whatever time is left.
        const int ready = poll(fds, 2, static_cast<int>(left < 1000 ? left : 1000));
        // A poll error other than an interruption ends reading; the wait below still keeps the
        // deadline.
        if (ready < 0 && errno != EINTR)
            break;
        // POLLHUP and POLLERR are drained too, so the read that returns end of file closes the
        // pipe.
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            out_open = drain(out_pipe[0], out);
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            err_open = drain(err_pipe[0], err);
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    // Output closed: the verifier is ending; a child that closed its output
    // and lingers is killed at the deadline all the same.
    while (!killed) {
        // Polls for the exit every 5 ms instead of blocking, so the deadline still applies.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (now_ms() >= deadline) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        struct timespec nap = {0, 5 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
    // A killed child is waited for in full, so it leaves no zombie.
    if (killed)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    // The temporary file is removed on every path after a successful spawn.
    unlink(path.c_str());

    verify_outcome outcome;
    if (killed) {
        outcome.kind = verify_kind::too_slow;
        outcome.message =
            "the verifier did not finish within " + std::to_string(time_limit_seconds) + " seconds";
        return outcome;
    }
    // Ended by a signal, not by exit.
    if (!WIFEXITED(status))
        return failure("the replay verifier ended abnormally");
    const int code = WEXITSTATUS(status);
    // Exit 2 takes its reason from the first line of standard error, with the temporary path
    // replaced by the shown name.
    if (code == 2) {
        outcome.kind = verify_kind::unusable;
        outcome.message = first_line(hide_path(err, path, shown_name));
        if (outcome.message.empty())
            outcome.message = "the verifier cannot use this file";
        return outcome;
    }
    // Exit 0 or 1 counts only with well-formed output; any other code or line is a failure.
    if ((code == 0 || code == 1) && read_verifier_line(out, code, outcome))
        return outcome;
    return failure("the replay verifier answered outside its contract (exit status " +
                   std::to_string(code) + ")");
}

std::string sha256_hex(const std::string& bytes) {
    struct sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, high half first: 0xa5 becomes "a5".
    for (uint8_t byte : digest) {
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}
