/*
 * Checks the helpers that lead from a request's URL to the name of a cache file, and then the
 * writing and reading of such files. Background writes are followed by running the main run loop
 * until pendingWrites() is 0; a read before that could find the old contents or no file. On disk
 * an answer is wrapped in a keyed archive, but read() also accepts bare answer bytes and returns
 * nothing for contents it cannot use.
 */
#include "Api/ResponseCache.h"

#include "Platform/Core/KeyedArchive.h"
#include "Platform/Core/RunLoop.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(ResponseCacheTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(ResponseCache::percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(ResponseCache::percentEncode("../x/y"), "..%2Fx%2Fy");
    // Each UTF-8 byte is encoded by itself, so the two Chinese characters take six escapes. The
    // space becomes %20, not a plus sign.
    EXPECT_EQ(ResponseCache::percentEncode("宝马 3"), "%E5%AE%9D%E9%A9%AC%203");
    // The length is given because a string built from the literal alone would end at the zero
    // byte.
    EXPECT_EQ(ResponseCache::percentEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(ResponseCacheTest, UrlPathIsThePathPartOnly) {
    EXPECT_EQ(ResponseCache::urlPath("http://127.0.0.1:8080/api/company/listAll"), "/api/company/listAll");
    EXPECT_EQ(ResponseCache::urlPath("http://h/api/a/b?x=1&y=2"), "/api/a/b");
    EXPECT_EQ(ResponseCache::urlPath("http://h"), "");
}

TEST(ResponseCacheTest, FilePathsStayInsideTheCachesFolder) {
    const fs::path caches = "/home/u/Library/Caches";
    // The user id follows the last component directly, before ".plist". Its slashes are encoded,
    // so "../../etc/x" stays part of one file name. The components keep their slashes as folders
    // and an existing %2F is not encoded again, but a ".." step among them yields no path at all.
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
    TempFolder dir("korvane-cache");
    fs::path file = dir / "api/a/b17.plist";
    ResponseCache::writeInBackground(file, Value::Bytes{'o', 'l', 'd', '!'});
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 5));
    // Shorter than the first contents on purpose: if the old bytes were overwritten in place
    // without being cut off, the "!" would remain at the end.
    ResponseCache::writeInBackground(file, Value::Bytes{'n', 'e', 'w'});
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 5));
    EXPECT_EQ(ResponseCache::read(file), (Value::Bytes{'n', 'e', 'w'}));
    EXPECT_FALSE(fs::exists(dir / "api/a/b17.plist.partial"));
}

TEST(ResponseCacheTest, FilesHoldAKeyedArchiveAndOldRawFilesStillRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("korvane-cache-form-" + std::to_string(::getpid()));
    auto bytesOf = [](const std::string& text) { return Value::Bytes(text.begin(), text.end()); };
    auto put = [&](const char* name, const Value::Bytes& contents) {
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()),
                   static_cast<std::streamsize>(contents.size()));
        return dir / name;
    };
    const Value::Bytes answer = bytesOf(R"({"code":0,"msg":"成功","data":{"list":[{"id":1}]}})");

    fs::path archived = dir / "archived.plist";
    // put() has not run yet, so write() has to create the folder itself.
    ASSERT_TRUE(ResponseCache::write(archived, answer));
    std::ifstream in(archived, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(onDisk.starts_with("bplist00"));
    EXPECT_EQ(KeyedArchive::unarchive(onDisk), Value::bytes(answer)); // one data object at the root
    EXPECT_EQ(ResponseCache::read(archived), answer);

    EXPECT_EQ(ResponseCache::read(put("raw.plist", answer)), answer); // the older raw form
    // A readable archive whose root is a text, not data, is refused.
    EXPECT_FALSE(ResponseCache::read(put("text.plist", KeyedArchive::archive(Value("not data")))));
    // The opening bytes mark this as an archive, so its failure to open must not let it pass as
    // the raw form.
    EXPECT_FALSE(ResponseCache::read(put("broken.plist", bytesOf("bplist00 cut short"))));
    EXPECT_FALSE(ResponseCache::read(dir / "missing.plist"));
    fs::remove_all(dir);
}

} // namespace
