/*
 * Pins down the small helpers for versions, folders, device facts, text checks, stored scalars and
 * delayed blocks, mostly with tables or lists of inputs and expected answers. Tests that depend on
 * the application's folders or settings use a fixture with a home of its own, and write a setting
 * before asking the helper that reads it. Helpers that report through the log are run under a log
 * capture, which has to exist before the call. The delayed block runs on a manual clock, so no
 * test waits for real time.
 */
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Util/NSBundle+Orvel.h"
#include "Util/NSFileManager+Orvel.h"
#include "Util/NSMutableDictionary+Orvel.h"
#include "Util/NSObject+PerformBlockAfterDelay.h"
#include "Util/NSString+ZNPractical.h"
#include "Util/NumericCompare.h"
#include "Util/UIDevice+Orvel.h"
#include "Util/VXValidateHelper.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(NumericCompareTest, DigitRunsCompareByValue) {
    struct Case {
        const char* left;
        const char* right;
        ComparisonResult result;
    };
    using enum ComparisonResult;
    // A run of digits counts as one number: in 1.9 against 1.10 the parts 9 and 10 decide, where a
    // comparison by character would put 9 after 1. A tie in value is not yet equality, as 1.02
    // sorts after 1.2. The last pair has 23 digits, more than a 64-bit integer holds, so runs
    // can't simply be converted to one.
    const Case cases[] = {
        {"1.9", "1.10", Ascending},
        {"1.10", "1.9", Descending},
        {"1.2", "1.2", Same},
        {"1.2.10", "1.2.9", Descending},
        {"1.2", "1.2.1", Ascending},
        {"v2", "v10", Ascending},
        {"1.02", "1.2", Descending},
        {"", "", Same},
        {"", "1", Ascending},
        {"a", "b", Ascending},
        {"99999999999999999999999", "99999999999999999999998", Descending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareNumerically(c.left, c.right), c.result) << c.left << " vs " << c.right;
}

class BundleTest : public ::testing::Test {
  protected:
    TestHome home;
};

TEST_F(BundleTest, NewVersionComparesNumericParts) {
    // A setting that was stored answers something false, hence ASSERT_FALSE here and in the device
    // test.
    ASSERT_FALSE(Settings::shared().set("appVersion", "1.9"));
    EXPECT_EQ(Orvel::appVersion(), "1.9");
    EXPECT_FALSE(Orvel::isNewVersion(std::nullopt));
    EXPECT_FALSE(Orvel::isNewVersion("1.9"));
    EXPECT_TRUE(Orvel::isNewVersion("1.10"));
    // The third part must not outweigh the second: 8 is below 9, so 1.8.9 is older than 1.9
    // although it is longer.
    EXPECT_FALSE(Orvel::isNewVersion("1.8.9"));
}

TEST_F(BundleTest, FoldersAndResources) {
    EXPECT_EQ(Orvel::documentsDirectory(), home.root() / "Documents");
    EXPECT_EQ(Orvel::pathInCaches("a.json"), home.root() / "Library" / "Caches" / "a.json");
    auto settings = Orvel::pathForRes("Settings.json");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(fs::is_regular_file(*settings));
    EXPECT_EQ(Orvel::URLForRes("Settings.json"), "file://" + settings->string());
    EXPECT_FALSE(Orvel::pathForRes("no-such-resource"));
    EXPECT_FALSE(Orvel::pathForRes("x", "no-such-bundle"));
    // A bundle name that would climb out of the resource folder finds nothing, just like an
    // unknown one.
    EXPECT_FALSE(Orvel::pathForRes("x", ".."));
}

TEST_F(BundleTest, ClearDirectoryEmptiesItWithoutFollowingLinks) {
    fs::path outside = home.writeFile("keep/precious.txt", "keep");
    fs::path target = home.root() / "clear";
    home.writeFile("clear/a.txt", "a");
    home.writeFile("clear/sub/b.txt", "b");
    // The link leads to the keep folder. Deleting through it would take precious.txt along, while
    // leaving the link would keep the target from being empty, so the link itself has to go and
    // nothing behind it.
    fs::create_directory_symlink(outside.parent_path(), target / "link");
    bool completed = false;
    Orvel::clearDirectory(target, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(fs::exists(outside));
    Orvel::clearDirectory(home.root() / "missing"); // no folder, no block: nothing happens
}

TEST_F(BundleTest, DeviceFactsComeFromTheSettings) {
    ASSERT_FALSE(Settings::shared().set("systemVersion", "7.1"));
    ASSERT_FALSE(Settings::shared().set("deviceModel", "iPhone6,2"));
    // Only the part before the first dot counts, so 7.1 gives 7.
    EXPECT_EQ(Orvel::bigVersion(), 7);
    EXPECT_TRUE(Orvel::iOS7());
    EXPECT_EQ(Orvel::getCurrentDeviceModel(), "iPhone6,2");
    EXPECT_TRUE(Orvel::isPhone());
    EXPECT_FALSE(Orvel::isPad());
    // Changing the settings within one test shows that the answers follow them; a value remembered
    // from the first call would still say iOS 7 and phone.
    ASSERT_FALSE(Settings::shared().set("systemVersion", "6.1.3"));
    ASSERT_FALSE(Settings::shared().set("deviceModel", "iPad2,5"));
    EXPECT_FALSE(Orvel::iOS7());
    EXPECT_TRUE(Orvel::isPad());
}

TEST(DeviceTest, DeviceTypeNamesKnownIdentifiers) {
    LogCapture log;
    EXPECT_EQ(Orvel::deviceType("iPhone5,2"), "iPhone 5 (CDMA)");
    EXPECT_EQ(Orvel::deviceType("x86_64"), "Simulator");
    // Has to come before the unknown identifier is looked up, since that lookup writes the note.
    EXPECT_FALSE(log.contains("Unknown"));
    EXPECT_EQ(Orvel::deviceType("Watch9,9"), "Watch9,9");
    EXPECT_TRUE(log.contains("NOTE: Unknown device type: Watch9,9"));
    EXPECT_FALSE(Orvel::deviceType().empty());
}

TEST(DeviceTest, MACAddressOfAMissingInterfaceIsNothing) {
    LogCapture log;
    EXPECT_FALSE(Orvel::MACAddress("nosuchif0"));
    EXPECT_TRUE(log.contains("if_nametoindex error"));
    // The loopback interface has no hardware address, and Linux reports it as zeros. This is an
    // answer, unlike the empty result for an interface that doesn't exist.
    EXPECT_EQ(Orvel::MACAddress("lo"), "00:00:00:00:00:00");
}

TEST(ValidateTest, NumbersFillTheWholeText) {
    struct Case {
        std::optional<std::string_view> text;
        bool isInt, isFloat, isDouble;
    };
    // White space around a number is accepted, but nothing else may be left over: 42 between
    // spaces passes, 12a fails. A value too large fails only the types it overflows, so 1e39 is no
    // float, whose largest value is about 3.4e38, but still a double. Too small is no failure:
    // 1e-50 is below the range of a float and counts as one all the same.
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {"", false, false, false},
        {" 42 ", true, true, true},
        {"\n-7\t", true, true, true},
        {"+3", true, true, true},
        {"12a", false, false, false},
        {"1.5", false, true, true},
        {".5", false, true, true},
        {"1e3", false, true, true},
        {"-", false, false, false},
        {"+-5", false, false, false},
        {"2147483647", true, true, true},
        {"2147483648", false, true, true}, // overflows a 32-bit integer
        {"-2147483648", true, true, true},
        {"-2147483649", false, true, true},
        {"99999999999999999999", false, true, true},
        {"1e39", false, false, true},   // overflows a float
        {"1e309", false, false, false}, // overflows a double
        {"1e-50", false, true, true},
        {"inf", false, false, false},
        {"0x10", false, false, false},
    };
    for (const auto& c : cases) {
        // A missing text has nothing to print, so the failure message needs a substitute that
        // differs from the empty text.
        std::string shown(c.text.value_or("<nil>"));
        EXPECT_EQ(VXValidateHelper::isInt(c.text), c.isInt) << shown;
        EXPECT_EQ(VXValidateHelper::isFloat(c.text), c.isFloat) << shown;
        EXPECT_EQ(VXValidateHelper::isDouble(c.text), c.isDouble) << shown;
    }
}

TEST(PracticalTest, PatternsCoverTheWholeText) {
    using namespace ZNPractical;
    // An empty text passes as numeric, so a caller that needs at least one digit has to check for
    // that separately.
    EXPECT_TRUE(isNumeric(""));
    EXPECT_TRUE(isNumeric("0123"));
    EXPECT_FALSE(isNumeric("12 "));
    EXPECT_TRUE(isAlphanumeric("abcXYZ09"));
    for (const char* text : {"a_b", "a[b", "a^b", "a`b", "a\\b"})
        EXPECT_FALSE(isAlphanumeric(text)) << text; // A-z holds these; letters only
    EXPECT_TRUE(isURL("https://example.com/a?b=c"));
    EXPECT_FALSE(isURL("ht_tp://example.com"));
    EXPECT_FALSE(isURL("https://exa mple.com"));
    EXPECT_FALSE(isURL("://x"));
    EXPECT_TRUE(isValidateEmail("zhang.san+car@mail.example.com"));
    EXPECT_FALSE(isValidateEmail("zhang@example"));
    EXPECT_FALSE(isValidateEmail("a@b.c "));
    EXPECT_TRUE(isValidateMobile("13800138000"));
    EXPECT_TRUE(isValidateMobile("15912345678"));
    // The length is right here, and only the prefix 154 is refused, while 159 passes above. The
    // next number has a good prefix but ten digits instead of eleven.
    EXPECT_FALSE(isValidateMobile("15412345678"));
    EXPECT_FALSE(isValidateMobile("1380013800"));
    EXPECT_FALSE(isValidateMobile("16012345678"));
    EXPECT_TRUE(isMobileNumber("13912345678"));
    EXPECT_TRUE(isMobileNumber("18612345678"));
    EXPECT_FALSE(isMobileNumber("17012345678"));
    EXPECT_FALSE(isMobileNumber("1391234567a"));
    EXPECT_TRUE(isExistChinese("abc车"));
    // The Chinese full stop is punctuation and not an ideograph, so it doesn't count as Chinese
    // text.
    EXPECT_FALSE(isExistChinese("abc。"));
    EXPECT_TRUE(isExistRangeStr("保养记录", "记录"));
}

TEST(PracticalTest, WhiteSpaceCleanUps) {
    using namespace ZNPractical;
    EXPECT_TRUE(isEmpty(""));
    EXPECT_TRUE(isEmpty(" \t\n\u3000 "));
    EXPECT_FALSE(isEmpty(" x "));
    EXPECT_EQ(removeWhiteSpaceAtFrontAndEnd("\u3000 大众 \n"), "大众");
    EXPECT_EQ(removeRedundantWhiteSpace("  hello   world  "), "hello world");
    // A tab becomes a plain space but a line break survives, so lines are never joined. Removing
    // all white space, below, is narrower than it sounds: it drops spaces and keeps the tab.
    EXPECT_EQ(removeRedundantWhiteSpace("a\tb\nc"), "a b\nc");
    EXPECT_EQ(removeAllWhiteSpace(" a b\tc "), "ab\tc");
}

TEST(CollectionsTest, ScalarsAreStoredAsNumbers) {
    // Starts as an empty Value: the first set turns it into an object and, further down, the first
    // add turns one into an array. The fractions 1.5 and 0.25 are exact in binary, so their
    // printed form has no rounding digits.
    Value dictionary;
    Orvel::setInt(dictionary, 3, "i");
    Orvel::setFloat(dictionary, 1.5f, "f");
    Orvel::setBool(dictionary, true, "b");
    EXPECT_EQ(dictionary.dump(), R"({"i":3,"f":1.5,"b":true})");
    Value array;
    Orvel::addInt(array, 1);
    Orvel::addFloat(array, 0.25f);
    Orvel::addBool(array, false);
    EXPECT_EQ(array.dump(), "[1,0.25,false]");
}

class DelayedBlockTest : public ::testing::Test {
  protected:
};

TEST_F(DelayedBlockTest, BlockRunsAfterTheDelay) {
    // Must be switched on before the block is scheduled, so that the delay is measured on the
    // clock the test moves. The steps 1.4 and 0.2 add up to 1.6 and so bracket the delay of 1.5.
    RunLoop::main().useManualClock();
    int runs = 0;
    PerformBlockAfterDelay::performBlock([&] { ++runs; }, 1.5);
    RunLoop::main().advance(1.4);
    EXPECT_EQ(runs, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(runs, 1);
}

} // namespace
