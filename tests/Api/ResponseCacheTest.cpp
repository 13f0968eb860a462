#include "Api/ResponseCache.h"

#include "Platform/Core/RunLoop.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(ResponseCacheTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(ResponseCache::percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(ResponseCache::percentEncode("../x/y"), "..%2Fx%2Fy");
    EXPECT_EQ(ResponseCache::percentEncode("宝马 3"), "%E5%AE%9D%E9%A9%AC%203");
    EXPECT_EQ(ResponseCache::percentEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(ResponseCacheTest, UrlPathIsThePathPartOnly) {
    EXPECT_EQ(ResponseCache::urlPath("http://127.0.0.1:8080/api/company/listAll"), "/api/company/listAll");
    EXPECT_EQ(ResponseCache::urlPath("http://h/api/a/b?x=1&y=2"), "/api/a/b");
    EXPECT_EQ(ResponseCache::urlPath("http://h"), "");
}

TEST(ResponseCacheTest, FilePathsStayInsideTheCachesFolder) {
    const fs::path caches = "/home/u/Library/Caches";
    struct Case {
        const char* components;
        const char* userId;
        std::optional<fs::path> expected;
    } cases[] = {
        {"/api/company/listAll", "17", caches / "api/company/listAll17.plist"},
        {"/api/maintenance/history..%2F..%2Fx", "17", caches / "api/maintenance/history..%2F..%2Fx17.plist"},
        {"/api/insurance/history", "../../etc/x", caches / "api/insurance/history..%2F..%2Fetc%2Fx.plist"},
        {"/api/../../x", "1", std::nullopt},
        {"", "", caches / ".plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components);
        EXPECT_EQ(ResponseCache::filePath(caches, c.components, c.userId), c.expected);
    }
}

TEST(ResponseCacheTest, WritesInTheBackgroundAndReplacesEarlierFiles) {
    RunLoop::main().reset();
    TempFolder dir("korvane-cache");
    fs::path file = dir / "api/a/b17.plist";
    ResponseCache::writeInBackground(file, Value::Bytes{'o', 'l', 'd', '!'});
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 5));
    ResponseCache::writeInBackground(file, Value::Bytes{'n', 'e', 'w'});
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 5));
    EXPECT_EQ(ResponseCache::read(file), (Value::Bytes{'n', 'e', 'w'}));
    EXPECT_FALSE(fs::exists(dir / "api/a/b17.plist.partial"));
    RunLoop::main().reset();
}

} // namespace
