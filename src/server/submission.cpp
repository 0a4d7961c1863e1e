/*
 * Two readers share one set of checks. read_submission splits the raw query on "&",
 * percent-decodes each name and value, and keeps only the six known keys. It refuses a key given
 * twice or one that is missing, then checks gid, name and score, e-mail, and rand and check, in
 * that order. read_replay_submission instead reads four keys at fixed places in one line and runs
 * the same name, score, rand and check checks. Either stops at the first wrong value, and the
 * check value is recomputed with submission_check and compared as text.
 */
#include "server/submission.h"

#include "score/md5.h"
#include "server/http_text.h"

namespace {

// The longest query the game writes is well under 600 bytes; anything much
// longer is not from the game and is not worth decoding.
const size_t max_query_bytes = 2048;

// The game's text entry takes the character codes 32 to 127 and nothing else.
bool typed_text(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 32 || c > 127)
            return false;
    }
    return true;
}

// A number as the game's "%d" writes a non-negative one: digits only, no sign,
// no leading zero, at most `limit`. False for anything else.
bool plain_number(const std::string& text, long long limit, long long& value) {
    if (text.empty() || text.size() > 10)
        return false;
    if (text.size() > 1 && text[0] == '0')
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The limit is tested only after every digit, so "2147483648" is parsed in full and then
    // refused.
    return value <= limit;
}

bool lower_hex(const std::string& text, size_t length) {
    if (text.size() != length)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

enum field_slot {
    slot_gid,
    slot_player,
    slot_score,
    slot_email,
    slot_rand,
    slot_check,
    slot_count
};

struct field_name {
    const char* key;
    submission_field field;
};

// The rows follow field_slot, so field_names[slot] is that slot's key. submission_field_name
// searches this table, so query and none have no row and give "query".
const field_name field_names[slot_count] = {
    {"gid", submission_field::gid},     {"player", submission_field::player},
    {"score", submission_field::score}, {"email", submission_field::email},
    {"rand", submission_field::rand},   {"check", submission_field::check},
};

submission_result refuse(submission_field field, const std::string& reason) {
    submission_result result;
    result.field = field;
    result.reason = reason;
    return result;
}

// The checks the shortcut's submission and a replay's own submission share,
// in the query's order: first name and score, then (after the e-mail of a
// shortcut) rand and the check value with `secret`. Each fills `result`;
// false with its field and reason for the first value that is wrong.
bool check_name_score(const std::string& player, const std::string& score,
                      submission_result& result) {
    submission& s = result.value;
    s.player = player;
    if (s.player.empty() || s.player.size() > max_player_bytes) {
        // The limit counts bytes. typed_text then allows only single-byte codes, so bytes and
        // characters agree.
        result = refuse(submission_field::player, "the name must have 1 to 19 characters");
        return false;
    }
    if (!typed_text(s.player)) {
        result = refuse(submission_field::player,
                        "the name may hold only characters the game's name entry accepts");
        return false;
    }
    long long number = 0;
    if (!plain_number(score, 2147483647LL, number)) {
        result = refuse(submission_field::score,
                        "the score must be a whole number from 10 to 2147483647, digits only");
        return false;
    }
    // plain_number already refuses signs, so only zero and non-multiples are left: 25 fails and
    // 2147483640 passes.
    if (number == 0 || number % 10 != 0) {
        result = refuse(submission_field::score, "the score must be a positive multiple of 10");
        return false;
    }
    // The limit of 2147483647 passed to plain_number keeps this cast within int.
    s.score = static_cast<int>(number);
    return true;
}

bool check_rand_check(const std::string& rand, const std::string& check, const std::string& secret,
                      submission_result& result) {
    submission& s = result.value;
    long long number = 0;
    if (!plain_number(rand, max_rand, number)) {
        result = refuse(submission_field::rand, "rand must be a whole number from 0 to 999999");
        return false;
    }
    s.rand = static_cast<int>(number);
    s.check = check;
    if (!lower_hex(s.check, 32)) {
        result =
            refuse(submission_field::check, "the check value must be 32 lower-case hex digits");
        return false;
    }
    // plain_number forbids leading zeros and signs, so std::to_string(s.score) rebuilds exactly
    // the digits that were sent. The name is compared in its decoded form.
    if (s.check != submission_check(s.player, s.score, secret, s.rand)) {
        result = refuse(submission_field::check,
                        "the check value does not match: this submission was not made by the "
                        "game with this server's secret, or it was changed on the way");
        return false;
    }
    return true;
}

}  // namespace

bool percent_decode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A "%" needs two more bytes. In "a%41" (size 4, i = 1), i + 2 = 3 < 4 decodes to 'A',
            // while "a%4" is refused.
            if (i + 2 >= text.size())
                return false;
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // Any byte value can come out here, 0 and those above 127 included. typed_text later
            // refuses such bytes in the name and the e-mail.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

std::string submission_check(const std::string& player, int score, const std::string& secret,
                             int rand) {
    // The parts are joined with no separator: name "ab", score 120 and rand 5 give "76ab120" +
    // secret + "5".
    const std::string input = "76" + player + std::to_string(score) + secret + std::to_string(rand);
    return md5_hex(input.c_str());
}

const char* submission_field_name(submission_field field) {
    for (const field_name& name : field_names) {
        if (name.field == field)
            return name.key;
    }
    return "query";
}

submission_result read_submission(const std::string& raw_query, const std::string& secret) {
    // Refusing long queries before splitting bounds the work done on any request.
    if (raw_query.size() > max_query_bytes)
        return refuse(submission_field::query, "the query is too long to be a score submission");
    std::string values[slot_count];
    bool seen[slot_count] = {};
    size_t start = 0;
    // Using "<=" also visits the piece after the last "&", and an empty query once. Setting start
    // = end + 1 past the size ends the loop.
    while (start <= raw_query.size()) {
        size_t end = raw_query.find('&', start);
        if (end == std::string::npos)
            end = raw_query.size();
        const std::string pair = raw_query.substr(start, end - start);
        start = end + 1;
        // Empty pieces, as from "&&" or a trailing "&", are skipped rather than refused.
        if (pair.empty())
            continue;
        const size_t equals = pair.find('=');
        std::string key;
        std::string value;
        // The key is decoded before matching, so "pl%61yer" counts as player.
        if (!percent_decode(pair.substr(0, equals), key))
            return refuse(submission_field::query, "a field name has a broken %-escape");
        // A key that matches no slot leaves the loop without effect, and its value is never
        // decoded.
        for (int slot = 0; slot < slot_count; ++slot) {
            if (key != field_names[slot].key)
                continue;
            const submission_field field = field_names[slot].field;
            if (seen[slot])
                return refuse(field, std::string("the field ") + key + " is given twice");
            const std::string raw = equals == std::string::npos ? "" : pair.substr(equals + 1);
            if (!percent_decode(raw, value))
                return refuse(field, std::string("the field ") + key + " has a broken %-escape");
            seen[slot] = true;
            values[slot] = value;
        }
    }
    for (int slot = 0; slot < slot_count; ++slot) {
        if (!seen[slot])
            return refuse(field_names[slot].field,
                          std::string("the field ") + field_names[slot].key + " is missing");
    }

    submission_result result;
    submission& s = result.value;
    // The gid is compared after decoding, so it must decode to exactly "76".
    if (values[slot_gid] != "76")
        return refuse(submission_field::gid, "the game id must be 76");

    if (!check_name_score(values[slot_player], values[slot_score], result))
        return result;
    // An empty e-mail passes every check below.
    s.email = values[slot_email];
    if (s.email.size() > max_email_bytes)
        return refuse(submission_field::email,
                      "the e-mail address must have at most 99 characters");
    if (!typed_text(s.email))
        return refuse(submission_field::email,
                      "the e-mail address may hold only characters the game's entry accepts");
    // check_rand_check reads s.player and s.score from the same result, which check_name_score
    // filled, so this order is required.
    if (!check_rand_check(values[slot_rand], values[slot_check], secret, result))
        return result;
    result.ok = true;
    return result;
}

submission_result read_replay_submission(const std::string& line, const std::string& secret) {
    static const char* const keys[] = {"player", "score", "rand", "check"};
    static const submission_field fields[] = {submission_field::player, submission_field::score,
                                              submission_field::rand, submission_field::check};
    if (line.size() > max_query_bytes)
        return refuse(submission_field::query, "the submission line is too long");
    std::string values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string key = std::string(keys[i]) + "=";
        // Each key must begin exactly where the previous value ended, so an extra key, a missing
        // key or a changed order is refused here.
        if (line.compare(start, key.size(), key) != 0)
            return refuse(fields[i],
                          std::string("the field ") + keys[i] + " is missing or out of its place");
        start += key.size();
        size_t end = line.find('&', start);
        // The check value must run to the end of the line. Any "&" after it is refused.
        if (i == 3) {
            if (end != std::string::npos)
                return refuse(submission_field::query, "the submission line goes on past check");
            end = line.size();
        } else if (end == std::string::npos) {
            // With no "&" after a value, the next key cannot follow, so that next field is the one
            // named as missing.
            return refuse(fields[i + 1], std::string("the field ") + keys[i + 1] +
                                             " is missing or out of its place");
        }
        if (!percent_decode(line.substr(start, end - start), values[i]))
            return refuse(fields[i],
                          std::string("the field ") + keys[i] + " has a broken %-escape");
        start = end + 1;
    }
    submission_result result;
    // The "&&" skips the rand and check tests once name or score fails, so result keeps that first
    // refusal. The e-mail stays empty.
    if (check_name_score(values[0], values[1], result) &&
        check_rand_check(values[2], values[3], secret, result))
        result.ok = true;
    return result;
}
