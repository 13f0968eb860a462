/*
 * Checks the MD5 and SHA-1 functions of two namespaces against known digests, and the conversion
 * between bytes and hexadecimal text. The tables send one input through the text and the
 * byte-buffer functions, so both must give the same digest. A separate MD5 test holds where they
 * differ: text ends at a zero byte, a buffer does not.
 */
#include "Util/NSData+Orvel.h"
#include "Util/NSData+ZNSecurity.h"
#include "Util/NSString+ZNSecurity.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

namespace {

TEST(DigestTest, Md5MatchesTheRfcVectorsForTextAndBytes) {
    struct Case {
        std::string input;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {[] {
             // Eight runs of ten digits give 80 bytes, more than one 64-byte MD5 block.
             std::string digits;
             for (int i = 0; i < 8; ++i)
                 digits += "1234567890";
             return digits;
         }(),
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZNSecurity::md5(c.input), c.md5) << c.input;
        EXPECT_EQ(Orvel::md5(bytesOf(c.input)), c.md5) << c.input;
    }
}

TEST(DigestTest, TextMd5StopsAtTheFirstZeroByteAndIsAlwaysLowerHex) {
    using namespace std::string_literals;
    // The s suffix makes a string of seven characters with the zero inside; the expected digest is
    // that of "abc" alone.
    EXPECT_EQ(ZNSecurity::md5("abc\0def"s), "900150983cd24fb0d6963f7d28e17f72");
    // The byte-buffer digest reads every byte.
    EXPECT_NE(Orvel::md5(bytesOf("abc\0def"s)), "900150983cd24fb0d6963f7d28e17f72");
    std::string url = "http://127.0.0.1/图片/a.jpg?x=1";
    std::string name = ZNSecurity::md5(url);
    // MD5 gives 16 bytes, hence 32 digits, also for a URL with non-ASCII characters.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(DigestTest, Sha1MatchesTheRfcVectorsUnderEveryName) {
    struct Case {
        std::string input;
        const char* sha1;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // Adding the input to the failure message would print a million characters for the last case.
    for (const auto& c : cases) {
        EXPECT_EQ(ZNSecurity::sha1(std::string_view(c.input)), c.sha1);
        EXPECT_EQ(Orvel::sha1(bytesOf(c.input)), c.sha1);
        EXPECT_EQ(ZNSecurity::sha1(bytesOf(c.input)), c.sha1);
    }
}

TEST(DigestTest, HexadecimalTextBothWays) {
    EXPECT_EQ(Orvel::hexadecimalString({}), "");
    EXPECT_EQ(Orvel::hexadecimalString({0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    struct Case {
        const char* text;
        Value::Bytes expected;
    } cases[] = {
        {"", {}},
        {"000fA0ff", {0x00, 0x0f, 0xa0, 0xff}},
        {"1g", {0x01}},  // the valid prefix "1"
        {"g1", {0x00}},  // no valid first digit
        {"abc", {0xab}}, // the unpaired last character is ignored
        {"zz7f", {0x00, 0x7f}},
    };
    // Text is read in pairs: in "zz7f" the bad pair gives 0x00 and reading goes on to 0x7f.
    for (const auto& c : cases)
        EXPECT_EQ(Orvel::dataWithHexString(c.text), c.expected) << c.text;
}

} // namespace
