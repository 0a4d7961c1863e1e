#include "score/md5.h"

#include <nettle/md5.h>
#include <stdint.h>
#include <string.h>

std::string md5_hex(const char* text) {
    static const char digits[] = "0123456789abcdef";
    struct md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, strlen(text), reinterpret_cast<const uint8_t*>(text));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    std::string hex(2 * MD5_DIGEST_SIZE, '0');
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 15];
    }
    return hex;
}
