/*
 * Tests two stores that keep their entries in JSON files: the preferences and the credentials.
 * Both load their file on first use, save on every change through a temporary file and a rename,
 * and move a damaged file aside. Resetting the shared store stands in for a restart: the next read
 * comes from disk, and references taken earlier stay usable. Failed writes are provoked by a
 * global switch in AtomicFile, which each test turns off again before it checks recovery.
 */
#include "Platform/Core/Preferences.h"
#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/CredentialStore.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/WorkerQueue.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Opened as binary so that contents can be compared byte for byte. A file that cannot be opened
// reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// The iterator gives entries in no particular order, so they are sorted to make lists comparable.
// Subfolders are listed but not entered.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class PreferencesTest : public ::testing::Test {
  protected:
    // Declared first so that the scratch home exists before the store is asked for.
    TestHome home;
    Preferences& preferences = Preferences::standard();
};

TEST_F(PreferencesTest, ValuesSurviveAReloadWithTheirKinds) {
    preferences.setString("13800000000", "phone");
    preferences.setInteger(17, "UnReadMeaasgeCountKey17");
    preferences.setBool(true, "flag");
    Value user = Value::object();
    user.set("Id", 17);
    user.set("remainMoney", 8.5);
    preferences.setObject(user, "k_currentUser_17");
    EXPECT_TRUE(preferences.synchronize());

    // Forgets what is in memory, so the checks below prove what reached the file.
    Preferences::resetStandard();
    EXPECT_EQ(preferences.stringForKey("phone"), "13800000000");
    EXPECT_EQ(preferences.integerForKey("UnReadMeaasgeCountKey17"), 17);
    EXPECT_EQ(preferences.stringForKey("UnReadMeaasgeCountKey17"), "17") << "a number reads as its text";
    EXPECT_TRUE(preferences.boolForKey("flag"));
    EXPECT_EQ(preferences.objectForKey("k_currentUser_17"), user);
    // Keys must come back in the order they were set, which comparing the values alone might not
    // show.
    EXPECT_EQ(preferences.objectForKey("k_currentUser_17").keys(),
              (std::vector<std::string>{"Id", "remainMoney"}));

    preferences.removeObjectForKey("phone");
    preferences.setObject(Value(), "flag");
    // No synchronize comes before this reset: removals are saved by the calls themselves.
    Preferences::resetStandard();
    EXPECT_FALSE(preferences.stringForKey("phone"));
    EXPECT_TRUE(preferences.objectForKey("flag").isNull()) << "setting null removes the key";
    EXPECT_EQ(preferences.integerForKey("absent"), 0);
    EXPECT_FALSE(preferences.boolForKey("absent"));
}

TEST_F(PreferencesTest, RegisteredDefaultsAnswerOnlyForMissingKeysAndAreNotSaved) {
    Value defaults = Value::object();
    defaults.set("UserAgent", "korvane/1.0");
    defaults.set("count", 3);
    preferences.registerDefaults(defaults);
    // Overrides the default of 3 and also forces a save, so the file searched below has really
    // been written.
    preferences.setInteger(5, "count");
    EXPECT_EQ(preferences.stringForKey("UserAgent"), "korvane/1.0");
    EXPECT_EQ(preferences.integerForKey("count"), 5);
    EXPECT_EQ(readFile(preferences.filePath()).find("UserAgent"), std::string::npos);
}

TEST_F(PreferencesTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    preferences.setString("old", "state");
    const std::string before = readFile(preferences.filePath());

    // From here a save writes its temporary file and then stops, as if the process had died before
    // the rename. The switch is global, so it has to be cleared again below.
    AtomicFile::setInterruptBeforeRenameForTesting(true);
    {
        LogCapture log;
        preferences.setString("new", "state");
        // The setter has already failed to save; synchronize tries again and reports the failure.
        EXPECT_FALSE(preferences.synchronize());
    }
    AtomicFile::setInterruptBeforeRenameForTesting(false);
    EXPECT_EQ(readFile(preferences.filePath()), before) << "the old file is whole";
    // More than one file means the preferences file plus at least one leftover.
    EXPECT_GT(filesIn(Paths::preferencesDirectory()).size(), 1u)
        << "half-done temporary files are left, as after a crash";

    // A new start reads the old file and clears the leftover.
    Preferences::resetStandard();
    // This read has to come before the folder is listed, because loading the file is what clears
    // the leftovers.
    EXPECT_EQ(preferences.stringForKey("state"), "old");
    EXPECT_EQ(filesIn(Paths::preferencesDirectory()), std::vector<fs::path>{preferences.filePath()});
}

TEST_F(PreferencesTest, AFailedWriteIsRetriedBySynchronize) {
    AtomicFile::setInterruptBeforeRenameForTesting(true);
    {
        LogCapture log;
        // The setter returns nothing, so the log line is the only sign of the failure. The value
        // stays in memory and counts as unsaved.
        preferences.setString("value", "key");
        EXPECT_TRUE(log.contains("cannot save the preferences"));
    }
    AtomicFile::setInterruptBeforeRenameForTesting(false);
    // Writes the pending value; the reset after it makes sure the answer comes from the file and
    // not from memory.
    EXPECT_TRUE(preferences.synchronize());
    Preferences::resetStandard();
    EXPECT_EQ(preferences.stringForKey("key"), "value");
}

TEST_F(PreferencesTest, ACorruptFileIsMovedAsideWithALogLineAndTheStoreStartsEmpty) {
    const fs::path file = preferences.filePath();
    // Cut off inside a key, so it is not valid JSON although its first entry is complete. Nothing
    // is salvaged from it.
    const std::string damaged = "{\"k_CurrentUserId\": \"17\", \"trunc";
    // The fixture has already fetched the store, but the file is not read until the first lookup,
    // so it can still be planted here. writeFile takes a path relative to the home root.
    home.writeFile(fs::relative(file, home.root()), damaged);

    LogCapture log;
    EXPECT_TRUE(preferences.objectForKey("k_CurrentUserId").isNull());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.text().find("corrupt"), std::string::npos);
    EXPECT_NE(log.text().find(file.string()), std::string::npos);

    const auto files = filesIn(file.parent_path());
    // Only the renamed file is left: loading does not create an empty replacement.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find("korvane.json.corrupt-"), std::string::npos);
    EXPECT_EQ(readFile(files[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_NE(log.text().find(files[0].string()), std::string::npos) << "the log line says where it went";

    // The next save starts a fresh file beside the damaged one, which makes two.
    preferences.setString("17", "k_CurrentUserId");
    EXPECT_EQ(readFile(files[0]), damaged) << "nothing is written over it";
    EXPECT_EQ(filesIn(file.parent_path()).size(), 2u);
}

TEST_F(PreferencesTest, AFileHoldingSomethingElseThanADictionaryCountsAsCorrupt) {
    // Valid JSON, but a list has no keys, so it is treated like a damaged file.
    home.writeFile(fs::relative(preferences.filePath(), home.root()), "[1, 2, 3]");
    LogCapture log;
    EXPECT_EQ(preferences.dictionaryRepresentation(), Value::object());
    EXPECT_TRUE(log.contains("moved it aside"));
}

TEST_F(PreferencesTest, WorkersMayWriteAtTheSameTime) {
    constexpr int Writers = 4, WritesEach = 25;
    std::atomic<int> finished = 0;
    for (int writer = 0; writer < Writers; ++writer) {
        // The writer number is captured by value because the loop variable changes while the
        // workers run; the rest outlives them through the wait below.
        WorkerQueue::global().async([&, writer] {
            for (int i = 0; i < WritesEach; ++i)
                preferences.setInteger(i, "writer" + std::to_string(writer));
            preferences.setBool(true, "done" + std::to_string(writer));
            // Posted as each worker's last step, so the count reaches 4 only after all 104 writes
            // (4 times 25 integers and one flag) have returned.
            RunLoop::main().post([&] { ++finished; });
        });
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished == Writers; }, 20.0));
    Preferences::resetStandard();
    for (int writer = 0; writer < Writers; ++writer) {
        // Each worker writes its own key in order, so the last value, 24, must survive the saves
        // of the others.
        EXPECT_EQ(preferences.integerForKey("writer" + std::to_string(writer)), WritesEach - 1);
        EXPECT_TRUE(preferences.boolForKey("done" + std::to_string(writer)));
    }
}

class CredentialStoreTest : public ::testing::Test {
  protected:
    TestHome home;
    CredentialStore& store = CredentialStore::shared();
};

TEST_F(CredentialStoreTest, SecretsLiveInTheirOwnOwnerOnlyFileAndNeverInPreferencesOrLogs) {
    // Starts before the first secret is stored, so that it covers every line logged during the
    // test.
    LogCapture log;
    // Long and distinctive, so finding it in a file or a log could not be chance.
    const std::string token = "tok-8f14e45fceea167a5a36dedd4bea2543";
    Preferences::standard().setString("17", "k_CurrentUserId");
    ASSERT_TRUE(store.set("17", token));
    ASSERT_TRUE(store.set("18", "second"));
    EXPECT_EQ(store.get("17"), token);

    struct stat info {};
    ASSERT_EQ(::stat(store.filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(store.filePath(), Preferences::standard().filePath());
    EXPECT_EQ(readFile(Preferences::standard().filePath()).find(token), std::string::npos);
    EXPECT_FALSE(log.contains(token));

    CredentialStore::resetShared();
    EXPECT_EQ(store.get("17"), token);
    ASSERT_TRUE(store.set("17", "replaced"));
    EXPECT_TRUE(store.remove("18"));
    CredentialStore::resetShared();
    EXPECT_EQ(store.get("17"), "replaced");
    EXPECT_FALSE(store.get("18"));
    // Removing a key that is not there counts as success.
    EXPECT_TRUE(store.remove("never-stored"));
    ASSERT_EQ(::stat(store.filePath().c_str(), &info), 0);
    // A rename puts a new file in place, so the mode has to be right on each write and not just on
    // the first.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "still owner-only after a replace";
    EXPECT_EQ(readFile(store.filePath()).find(token), std::string::npos) << "the replaced secret is gone";
}

TEST_F(CredentialStoreTest, ALooseFileIsTightenedAndACorruptOneMovedAsideWithoutItsContentsInTheLog) {
    const fs::path file = store.filePath();
    // Written past the store, so that the file can start with permissions the store would not give
    // it.
    home.writeFile(fs::relative(file, home.root()), R"({"17": "loose-secret"})");
    ::chmod(file.c_str(), 0644);
    LogCapture log;
    EXPECT_EQ(store.get("17"), "loose-secret");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The read alone tightened the mode; nothing has been saved in between.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CredentialStore::resetShared();
    // The closing brace is missing, which makes the whole file unreadable as JSON.
    home.writeFile(fs::relative(file, home.root()), R"({"17": "corrupt-secret")");
    EXPECT_FALSE(store.get("17"));
    EXPECT_TRUE(log.contains("moved it aside"));
    // The quote after the word catches an excerpt of the raw JSON, whichever of the two secrets it
    // came from.
    EXPECT_FALSE(log.contains("secret\""));
    EXPECT_FALSE(log.contains("loose-secret"));
    EXPECT_FALSE(log.contains("corrupt-secret"));
}

TEST_F(CredentialStoreTest, AnInterruptedWriteKeepsTheOldSecret) {
    ASSERT_TRUE(store.set("17", "first"));
    AtomicFile::setInterruptBeforeRenameForTesting(true);
    {
        LogCapture log;
        EXPECT_FALSE(store.set("17", "second"));
        // The log line about a failed write must not quote the value either.
        EXPECT_FALSE(log.contains("second"));
    }
    AtomicFile::setInterruptBeforeRenameForTesting(false);
    // Without the reset, the answer could come from memory and would say nothing about the file.
    CredentialStore::resetShared();
    EXPECT_EQ(store.get("17"), "first");
}

} // namespace
