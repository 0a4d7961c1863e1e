// A score submission as the game's shortcut sends it: the query of
// GET /score.php, decoded and checked field by field, down to the MD5 check
// value over "76", the name, the score, the shared secret and rand.
#pragma once

#include <string>

// The field a refusal is about; `query` is the query string as a whole.
enum class submission_field { none, query, gid, player, score, email, rand, check };

// The decoded values of an accepted submission. `check` is the 32 lower-case
// hex digits of the check value.
struct submission {
    std::string player;
    int score = 0;
    std::string email;
    int rand = 0;
    std::string check;
};

// What reading a query gave: `ok`, or the field that is wrong and why, in
// plain words ("the score must be a multiple of 10").
struct submission_result {
    bool ok = false;
    submission_field field = submission_field::none;
    std::string reason;
    submission value;
};

// Longest name and e-mail the game's entries produce, in bytes.
enum { max_player_bytes = 19, max_email_bytes = 99, max_rand = 999999 };

// Percent-decodes one query value into `out` ("+" is a space, as in forms).
// False for a "%" not followed by two hex digits.
bool percent_decode(const std::string& text, std::string& out);

// The check value the game computes: md5_hex of "76", name, score, secret and
// rand, as 32 lower-case hex digits. Safe to call from several threads.
std::string submission_check(const std::string& player, int score, const std::string& secret,
                             int rand);

// Decodes the raw query (the part after "?", still percent-encoded) and checks
// every field against what the game writes, the check value with `secret`.
// Keys it does not know are ignored; a known key given twice is refused.
submission_result read_submission(const std::string& raw_query, const std::string& secret);

// Reads the submission line a verified replay carries, "player=<name>&score=
// <S>&rand=<R>&check=<hex>" (those four keys in that order, the name
// percent-encoded), with the same checks as read_submission, the check value
// with `secret`. The e-mail is not part of it and stays empty.
submission_result read_replay_submission(const std::string& line, const std::string& secret);

// The field's name as in the query ("player"), or "query".
const char* submission_field_name(submission_field field);
