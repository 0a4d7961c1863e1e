// Fuzzes the score server's reading of a submission: arbitrary bytes as the
// query of GET /score.php, decoded and checked. Whatever it accepts must be
// within the game's rules, carry the right check value, and read the same
// again once written back the way the game writes it. The same bytes go
// through the reading of the submission line a replay carries (the same
// rules) and of the verifier's answer around it. The escapes of the pages are
// fed the same bytes and must leave no markup in them.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "score/score_shortcut.h"
#include "server/pages.h"
#include "server/replay_check.h"
#include "server/submission.h"

namespace {

// The secret of the seed corpus's valid submissions.
const std::string secret = "FuzzSecr3t";

void require(bool condition) {
    if (!condition)
        abort();
}

bool typed(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 32 || c > 127)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    const submission_result result = read_submission(query, secret);
    if (result.ok) {
        const submission& s = result.value;
        require(result.field == submission_field::none);
        require(!s.player.empty() && s.player.size() <= 19 && typed(s.player));
        require(s.score > 0 && s.score % 10 == 0);
        require(s.email.size() <= 99 && typed(s.email));
        require(s.rand >= 0 && s.rand <= 999999);
        require(s.check == submission_check(s.player, s.score, secret, s.rand));
        const std::string again = "gid=76&player=" + percent_encode(s.player) +
                                  "&score=" + std::to_string(s.score) +
                                  "&email=" + percent_encode(s.email) +
                                  "&rand=" + std::to_string(s.rand) + "&check=" + s.check;
        const submission_result reread = read_submission(again, secret);
        require(reread.ok && reread.value.player == s.player && reread.value.email == s.email &&
                reread.value.score == s.score && reread.value.rand == s.rand);
    } else {
        require(result.field != submission_field::none && !result.reason.empty());
    }

    // The line a replay carries: the game's rules and check value too, and
    // what it takes reads the same once written back as the game writes it.
    const submission_result line = read_replay_submission(query, secret);
    if (line.ok) {
        const submission& s = line.value;
        require(!s.player.empty() && s.player.size() <= 19 && typed(s.player) && s.email.empty());
        require(s.score > 0 && s.score % 10 == 0 && s.rand >= 0 && s.rand <= 999999);
        require(s.check == submission_check(s.player, s.score, secret, s.rand));
        const std::string again = "player=" + percent_encode(s.player) +
                                  "&score=" + std::to_string(s.score) +
                                  "&rand=" + std::to_string(s.rand) + "&check=" + s.check;
        const submission_result reread = read_replay_submission(again, secret);
        require(reread.ok && reread.value.player == s.player && reread.value.score == s.score &&
                reread.value.rand == s.rand);
    } else {
        require(line.field != submission_field::none && !line.reason.empty());
    }
    // The verifier's answer: a submission it takes is one line, never empty.
    for (int status = 0; status <= 1; ++status) {
        verify_outcome outcome;
        if (read_verifier_line(query, status, outcome)) {
            require(outcome.score >= 0 && outcome.passes >= 0);
            require(outcome.submission.find('\n') == std::string::npos);
            require(outcome.submission.empty() ||
                    query.find("\nsubmission " + outcome.submission) != std::string::npos);
        }
    }

    // The game's encoding and the server's decoding are inverses.
    std::string decoded;
    require(percent_decode(percent_encode(query), decoded) && decoded == query);

    const std::string html = html_escape(query);
    require(html.find_first_of("<>\"'") == std::string::npos);
    const std::string json = json_escape(query);
    for (size_t i = 0; i < json.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(json[i]);
        require(c >= 32 && c < 127 && c != '<' && c != '>');
        if (c == '"')
            require(i > 0 && json[i - 1] == '\\');
    }
    return 0;
}
