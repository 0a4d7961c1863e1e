// The MD5 digest (RFC 1321) as text, for the check value of a score
// submission. The digest itself comes from nettle (in the browser build from
// score/md5_rfc1321.h).
#pragma once

#include <string>

// The digest of `text`'s bytes up to its terminator as 32 lower-case hex
// digits. Each call answers in a string of its own, so callers on several
// threads (the score server's workers) need no lock.
std::string md5_hex(const char* text);
