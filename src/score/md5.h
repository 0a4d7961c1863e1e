// The MD5 digest (RFC 1321) as text, for the check value of a score
// submission. The digest itself comes from nettle.
#pragma once

// The digest of `text`'s bytes up to its terminator as 32 lower-case hex
// digits. Returns one static 33-byte buffer that every call overwrites.
const char* md5_hex(const char* text);
