#include "server_test_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "score/md5.h"
#include "score/score_shortcut.h"

namespace {

// The game's check value. md5_hex answers in one static buffer, and the load
// bench makes submissions from several threads: they take turns and copy it.
std::string check_value(const std::string& name, int score, const std::string& secret, int rand) {
    static std::mutex md5_mutex;
    const std::string input = "76" + name + std::to_string(score) + secret + std::to_string(rand);
    std::lock_guard<std::mutex> lock(md5_mutex);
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
    const std::string check = check_value(name, score, secret, rand);
    return "player=" + percent_encode(name) + "&score=" + std::to_string(score) +
           "&rand=" + std::to_string(rand) + "&check=" + check;
}

std::string make_scratch_dir(const char* stem) {
    std::string pattern = std::string("/tmp/") + stem + ".XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return std::string();
    chmod(pattern.c_str(), 0755);
    return pattern;
}

void remove_tree(const std::string& path) {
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
    const bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0)
        return false;
    return ok && chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}
