// Starts the real game binary as a child process in a folder, with its
// standard output and error going to files there, for tests that check what
// the whole program does: messages, the seed line, exit statuses.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class game_process {
public:
    // Starts the binary named by the VEXALON_BINARY environment variable in
    // `dir`, with `env` (NAME=value) added to the environment.
    game_process(const std::string& dir, const std::vector<std::string>& env = {});

    // Starts `binary` with the command-line arguments `args` in the same way.
    game_process(const std::string& dir, const std::vector<std::string>& env,
                 const std::string& binary, const std::vector<std::string>& args);
    ~game_process();

    // Waits until `text` shows up in the output file (stdout or stderr), up to
    // `timeout_ms`. True when it did.
    bool wait_for_output(bool on_stderr, const std::string& text, int timeout_ms = 10000);

    // Sends a signal to the process.
    void signal(int sig);

    // Waits for the process to end, up to `timeout_ms`; kills it when it does
    // not. Returns the exit status, or -1 when it had to be killed or died of
    // a signal.
    int wait_exit(int timeout_ms = 10000);

    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::string dir_;
    bool ended_ = false;
};
