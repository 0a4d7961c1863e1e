/*
 * Turns the MD5 digest of a C string's bytes into 32 lower-case hex digits, taking the digest from
 * nettle or, in the browser build, from md5_rfc1321.
 */
#include "score/md5.h"

#include <stdint.h>
#include <string.h>

#ifdef __EMSCRIPTEN__
// nettle has no build for the browser: the digest written out here serves.
#include "score/md5_rfc1321.h"
#else
#include <nettle/md5.h>
#endif

std::string md5_hex(const char* text) {
    static const char digits[] = "0123456789abcdef";
    uint8_t digest[16];
#ifdef __EMSCRIPTEN__
    md5_rfc1321(reinterpret_cast<const uint8_t*>(text), strlen(text), digest);
#else
    struct md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, strlen(text), reinterpret_cast<const uint8_t*>(text));
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
#endif
    std::string hex(2 * sizeof digest, '0');
    // Each digest byte becomes two digits, high nibble first: the byte 0x3f is written "3f".
    for (size_t i = 0; i < sizeof digest; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 15];
    }
    return hex;
}
