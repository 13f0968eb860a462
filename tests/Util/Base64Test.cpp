/*
 * Checks two Base64 encoders and three decoders against each other and against fixed expected
 * texts. The encoders must agree on the standard vectors, while the decoders are held to their own
 * separate answers for malformed input. The last test calls the buffer-level decoder directly and
 * follows how its length argument changes from call to call.
 */
#include "Util/Base64.h"
#include "Util/NSData+NSDataBase64Additions.h"
#include "Util/NSData+Orvel.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// RFC 4648's test vectors, which every encoder must give and every decoder must read.
const std::pair<const char*, const char*> RfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, EncodersAndDecodersAgreeOnTheRfcVectors) {
    for (const auto& [plain, encoded] : RfcVectors) {
        EXPECT_EQ(Orvel::base64(bytesOf(plain)), encoded);
        EXPECT_EQ(NSDataBase64Additions::base64Encoding(bytesOf(plain)), encoded);
        EXPECT_EQ(Orvel::dataWithBase64String(encoded), bytesOf(plain)) << encoded;
        EXPECT_EQ(NSDataBase64Additions::dataWithBase64EncodedString(encoded), bytesOf(plain)) << encoded;
        EXPECT_EQ(Base64::decodeString(encoded), bytesOf(plain)) << encoded;
    }
    // All byte values in one run use the whole alphabet, and 256 = 85 * 3 + 1 also leaves a single
    // byte that needs two padding characters.
    Value::Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    EXPECT_EQ(Orvel::dataWithBase64String(Orvel::base64(all)), all);
    EXPECT_EQ(Base64::decodeString(Orvel::base64(all)), all);
}

// A newline follows each line that reaches its length, even the last, and length 0 means no
// breaks. Seven bytes at length 8 give one full line and then "IQ==", which is too short to get a
// newline.
TEST(Base64Test, LineLengthRoundsUpToWholeGroupsAndBreaksAfterAFullLastLine) {
    Value::Bytes six = bytesOf("foobar"), seven = bytesOf("foobar!");
    struct Case {
        // The empty case binds a temporary to this reference; brace initialization of the array
        // keeps it alive as long as the array itself.
        const Value::Bytes& data;
        size_t lineLength;
        const char* expected;
    } cases[] = {
        {six, 0, "Zm9vYmFy"},
        {six, 4, "Zm9v\nYmFy\n"},
        {six, 3, "Zm9v\nYmFy\n"}, // a line holds at least 3, so one group of 4
        {six, 5, "Zm9vYmFy\n"},   // two groups reach 8 >= 5
        {six, 76, "Zm9vYmFy"},
        {seven, 8, "Zm9vYmFy\nIQ=="},
        {{}, 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSDataBase64Additions::base64EncodingWithLineLength(c.data, c.lineLength), c.expected)
            << c.lineLength;
}

// The three decoders differ on purpose in what they forgive; one table shows each
// of them the same awkward inputs. nullopt in the tolerant column means nil.
TEST(Base64Test, EachDecoderKeepsItsOwnToleranceRules) {
    using Bytes = Value::Bytes;
    // Two or three leftover characters hold at least one whole byte, so the tolerant decoder reads
    // them; a single one holds 6 bits and gives nil. The other two drop an incomplete group, which
    // is why "Zm9vY" is still "foo" for them. An empty strict result stands both for refused input
    // and for no data.
    struct Case {
        const char* text;
        std::optional<Bytes> tolerant; // Orvel::dataWithBase64String
        Bytes lenient;                 // NSDataBase64Additions::initWithBase64EncodedString
        Bytes strict;                  // Base64::decodeString
    } cases[] = {
        {"Zm9v YmFy", bytesOf("foobar"), bytesOf("foobar"), {}},
        {"Zm9v\nYmFy\n", bytesOf("foobar"), bytesOf("foobar"), bytesOf("foobar")},
        {"Zm9v\r\nYmFy\r\n", bytesOf("foobar"), bytesOf("foobar"), bytesOf("foobar")},
        {"Zm9v\rYmFy", bytesOf("foobar"), bytesOf("foobar"), {}}, // a lone CR
        {"\tZm9v\n", bytesOf("foo"), bytesOf("foo"), {}},
        {"Zm8", bytesOf("fo"), {}, {}}, // unpadded three
        {"Zg", bytesOf("f"), {}, {}},   // unpadded two
        {"Z", std::nullopt, {}, {}},    // a single character left over
        {"Zm9vY", std::nullopt, bytesOf("foo"), bytesOf("foo")},
        {"Zm9v=YmFy", bytesOf("foobar"), bytesOf("foo"), {}}, // data after "="
        {"Zg===", bytesOf("f"), bytesOf("f"), {}},            // a third "="
        {"Zm9v!", std::nullopt, bytesOf("foo"), {}},          // outside the alphabet
        {"Zm9v-_", std::nullopt, bytesOf("foo"), {}},
        {"Zm9vé", std::nullopt, bytesOf("foo"), {}}, // not ASCII
        {"", Bytes{}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Orvel::dataWithBase64String(c.text), c.tolerant) << "tolerant: " << c.text;
        EXPECT_EQ(NSDataBase64Additions::initWithBase64EncodedString(c.text), c.lenient)
            << "lenient: " << c.text;
        EXPECT_EQ(Base64::decodeString(c.text), c.strict) << "strict: " << c.text;
    }
}

TEST(Base64Test, StrictDecoderReportsTheNeededLength) {
    const char* text = "Zm9vYmFy";
    auto* source = reinterpret_cast<const uint8_t*>(text);
    size_t length = 0;
    // A null buffer asks for the size: 8 characters without padding make 6 bytes.
    EXPECT_EQ(Base64DecodeBytes(nullptr, &length, source, 8), Base64BufferTooSmall);
    EXPECT_EQ(length, 6u);
    uint8_t small[5];
    // length is the capacity going in and the needed or written size coming out, so it is set
    // again before each call that depends on it.
    length = sizeof small;
    EXPECT_EQ(Base64DecodeBytes(small, &length, source, 8), Base64BufferTooSmall);
    EXPECT_EQ(length, 6u);
    uint8_t out[6];
    length = sizeof out;
    EXPECT_EQ(Base64DecodeBytes(out, &length, source, 8), 0);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(Value::Bytes(out, out + 6), bytesOf("foobar"));
    length = 99;
    EXPECT_EQ(Base64DecodeBytes(out, &length, source, 0), 0);
    EXPECT_EQ(length, 99u) << "nothing to decode leaves the length alone";
    // Data after "=" inside a group is refused. length still holds 99 from above, so the size
    // check cannot be what answers here.
    EXPECT_EQ(Base64DecodeBytes(out, &length, reinterpret_cast<const uint8_t*>("Zm=v"), 4),
              Base64InvalidCharacter);
}

} // namespace
