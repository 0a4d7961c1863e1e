// The MD5 digest (RFC 1321) written out here, for builds without nettle (the
// browser build); the desktop build checks it against nettle's digests.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The 16-byte digest of `size` bytes at `data`.
void md5_rfc1321(const uint8_t* data, size_t size, uint8_t digest[16]);
