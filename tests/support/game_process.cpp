/*
 * Runs the game as a forked child whose working folder, output files and config home all lie in a
 * test folder, then lets a test poll those files, signal the child and collect its exit status.
 * ended_ records that the child has been reaped, after which signal and wait_exit leave the pid
 * alone and the destructor does nothing; until then the destructor kills and reaps it.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "sdl_fixture.h"

namespace {

void sleep_ms(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Falls back to a bare "vexalon"; execv does no PATH search, so that name is looked up relative to
// the child's working folder.
std::string game_binary() {
    const char* binary = getenv("VEXALON_BINARY");
    return binary ? binary : "vexalon";
}

}  // namespace

game_process::game_process(const std::string& dir, const std::vector<std::string>& env)
    : game_process(dir, env, game_binary(), {}) {}

game_process::game_process(const std::string& dir, const std::vector<std::string>& env,
                           const std::string& binary, const std::vector<std::string>& args)
    : dir_(dir) {
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The game's settings file in the test's folder, never the user's.
    char* real = realpath(dir.c_str(), nullptr);
    std::string config = std::string("XDG_CONFIG_HOME=") + (real ? real : dir.c_str()) + "/.config";
    free(real);
    pid_ = fork();
    if (pid_ == 0) {
        // The exit statuses 121, 122 and 123 tell which child step failed: changing folder,
        // opening the output files, or execv.
        if (chdir(dir.c_str()) != 0)
            _exit(121);
        int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(122);
        dup2(out, 1);
        dup2(err, 2);
        putenv(const_cast<char*>(config.c_str()));
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        execv(argv[0], argv.data());
        _exit(123);
    }
}

game_process::~game_process() {
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool game_process::wait_for_output(bool on_stderr, const std::string& text, int timeout_ms) {
    // Rereads the whole file every 20 ms, so a wait can last one poll past timeout_ms.
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
        std::string now = on_stderr ? err() : out();
        if (now.find(text) != std::string::npos)
            return true;
        sleep_ms(20);
    }
    return false;
}

void game_process::signal(int sig) {
    if (pid_ > 0 && !ended_)
        kill(pid_, sig);
}

int game_process::wait_exit(int timeout_ms) {
    if (ended_ || pid_ <= 0)
        return -1;
    int status = 0;
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        sleep_ms(20);
    }
    // On timeout the child is killed and reaped, so it never outlives the call and later calls
    // return -1 at once.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    ended_ = true;
    return -1;
}

std::string game_process::out() const {
    return read_file(dir_ + "/stdout.txt");
}

std::string game_process::err() const {
    return read_file(dir_ + "/stderr.txt");
}
