// The check value's digest against the test suite of RFC 1321.
#include "score/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct md5_case {
    const char* text;
    const char* digest;
};

const md5_case rfc1321_suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890"
     "1234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(md5_hex, matches_the_rfc_1321_suite) {
    for (const md5_case& c : rfc1321_suite)
        EXPECT_EQ(std::string(md5_hex(c.text)), c.digest) << c.text;
}

TEST(md5_hex, hashes_the_bytes_up_to_the_terminator_into_a_string_of_its_own) {
    // Kept as each call answers: a later call must not change an earlier
    // answer (the score server's threads each hold their own).
    const auto first = md5_hex("abc");
    const auto second = md5_hex(std::string("a\0bc", 4).c_str());
    EXPECT_EQ(std::string(first), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(std::string(second), "0cc175b9c0f1b6a831c399e269772661") << "only \"a\" counts";
    EXPECT_EQ(std::string(md5_hex("\xe8\xff")).size(), 32u);
}

}  // namespace
