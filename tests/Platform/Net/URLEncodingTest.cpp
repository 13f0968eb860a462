#include "Platform/Net/URLEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(URLEncodingTest, FormEncodingEscapesAllButUnreservedCharacters) {
    const std::string text = "a b&c=d+e/f~g.h-i_j";
    EXPECT_EQ(formURLEncode(text), "a%20b%26c%3Dd%2Be%2Ff~g.h-i_j");
    EXPECT_EQ(formURLEncode("余额"), "%E4%BD%99%E9%A2%9D");
    EXPECT_EQ(formURLEncode(std::string_view("a\0b", 3)), "a%00b");
    // An empty view into a longer text is empty: the bytes after it are not its own.
    EXPECT_EQ(formURLEncode(std::string_view(text).substr(4, 0)), "");
    EXPECT_EQ(formURLEncode(std::string_view(text).substr(0, 3)), "a%20b");
}

TEST(URLEncodingTest, URLTextKeepsDelimitersAndEscapesOnce) {
    const std::string url = "http://h/p a?x=1&y=中#f%41%4";
    const std::string once = escapeURLText(url);
    EXPECT_EQ(once, "http://h/p%20a?x=1&y=%E4%B8%AD#f%41%254");
    EXPECT_EQ(escapeURLText(once), once);
}

} // namespace
