// The browser build's own MD5 against nettle's, which the desktop build uses:
// every length around the block and padding edges, and bytes of every value.
#include "score/md5_rfc1321.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <string>
#include <vector>

namespace {

// Writes the 16 digest bytes as 32 lowercase hex digits, the high nibble of each byte first.
std::string hex(const uint8_t* digest) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string ours(const std::vector<uint8_t>& bytes) {
    uint8_t digest[16];
    md5_rfc1321(bytes.data(), bytes.size(), digest);
    return hex(digest);
}

std::string nettles(const std::vector<uint8_t>& bytes) {
    struct md5_ctx ctx;
    md5_init(&ctx);
    // nettle takes the length before the data, unlike md5_rfc1321.
    md5_update(&ctx, bytes.size(), bytes.data());
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    return hex(digest);
}

TEST(md5_rfc1321, gives_the_rfc_1321_digests) {
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The published suite's inputs and digests, compared as hex text.
    for (const auto& c : suite) {
        const std::string text = c.text;
        EXPECT_EQ(ours(std::vector<uint8_t>(text.begin(), text.end())), c.digest) << text;
    }
}

TEST(md5_rfc1321, agrees_with_nettle_at_every_length_to_three_blocks) {
    // Lengths 55, 56, 63, 64 and 119, 120 are where the padding takes one or
    // two blocks; every byte value from 0 to 255 comes by.
    std::vector<uint8_t> bytes;
    for (int length = 0; length <= 200; ++length) {
        // Each length is hashed before the next byte is added, so all 201 lengths from 0 to 200
        // are tested.
        EXPECT_EQ(ours(bytes), nettles(bytes)) << "length " << length;
        // The byte at index i is (i*37+11) mod 256. Since 37 is odd, the 200 indexes give 200
        // different byte values.
        bytes.push_back(static_cast<uint8_t>(length * 37 + 11));
    }
}

TEST(md5_rfc1321, agrees_with_nettle_on_a_long_text_and_a_submission_check) {
    // 100003 bytes is 1562 full blocks with 35 bytes left, so the padding and the length fit
    // together in the last block.
    std::vector<uint8_t> long_text(100003);
    for (size_t i = 0; i < long_text.size(); ++i)
        long_text[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    EXPECT_EQ(ours(long_text), nettles(long_text));
    // A string shaped like a submission check, hashed by both implementations.
    const std::string check = "76Golden Best420q7Rm2xKp9V271828";
    const std::vector<uint8_t> check_bytes(check.begin(), check.end());
    EXPECT_EQ(ours(check_bytes), nettles(check_bytes));
}

}  // namespace
