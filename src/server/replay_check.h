// Runs the game's replay verifier on an uploaded replay file: a child
// process (no shell, an argument vector), SDL's dummy drivers, the file in a
// private temporary file, no descriptor of the server's but its pipes, killed
// past a time limit. Its first line on standard output says the score the
// replay reaches and whether the game's state at the end matches the one the
// file recorded; a second line names the submission the replay belongs to.
#pragma once

#include <stdint.h>

#include <string>

enum class verify_kind {
    matches,   // exit 0: the replay reproduces its recorded end
    differs,   // exit 1: it does not
    unusable,  // exit 2: the verifier cannot use the file (its reason)
    too_slow,  // killed at the time limit
    failed     // the verifier could not be run, or answered outside its contract
};

struct verify_outcome {
    verify_kind kind = verify_kind::failed;
    int64_t score = 0;
    int64_t passes = 0;
    // The query of the replay's own submission as the verifier printed it
    // ("player=...&score=...&rand=...&check=..."); empty when the replay
    // carries none.
    std::string submission;
    // The verifier's line on standard error for `unusable` (the temporary
    // file's path replaced by the name the caller shows), our own words for
    // `failed` and `too_slow`.
    std::string message;
};

// Writes `replay` to a private temporary file, runs `verifier --verify FILE`
// (found on PATH when `verifier` has no slash) in the folder `data_dir` (the
// game's data, which the verifier reads; empty: the server's own working
// folder), waits at most `time_limit_seconds`, removes the file and reads the
// answer. The verifier's message names the file as `shown_name`, never by the
// server's path.
verify_outcome run_verifier(const std::string& verifier, const std::string& data_dir,
                            const std::string& replay, const std::string& shown_name,
                            int time_limit_seconds);

// Reads the verifier's standard output for exit status `status` (0 or 1):
// "score <S>, passes <N>, state hash matches|differs", then at most the line
// "submission <query>", and nothing more.
bool read_verifier_line(const std::string& output, int status, verify_outcome& outcome);

// `text` with every occurrence of `path`, or of its last component alone,
// replaced by `shown`.
std::string hide_path(const std::string& text, const std::string& path, const std::string& shown);

// The SHA-256 of `bytes` as 64 lower-case hex digits: a replay's identity, so
// that one file confirms one entry.
std::string sha256_hex(const std::string& bytes);
