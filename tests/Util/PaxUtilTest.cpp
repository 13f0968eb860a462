/*
 * Checks general helpers: repairing and decoding JSON text, comparing versions, stored settings,
 * the web view's user agent, drawing two images into one, and listing, clearing and copying the
 * properties of an object. The tests that store settings share a fixture with its own TestHome,
 * and within one test the order of calls matters, since later steps read what earlier ones stored.
 * The reflection and copy tests use a base struct and a derived one to show where inherited
 * members are treated differently.
 */
#include "Util/PaxUtil.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/UIImage.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/NSObject+PaxCopy.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

namespace {

TEST(PaxUtilTest, ScriptLiteralsBecomeJson) {
    EXPECT_EQ(PaxUtil::changeJsonStringToTrueJsonString("{a:1,b:'x'}"), R"({"a":1,"b":"x"})");
    // Besides the quotes, the space between a name and its colon is dropped, while the spaces
    // after the colon and the comma stay.
    EXPECT_EQ(PaxUtil::changeJsonStringToTrueJsonString("[{name:'车', n : 2}]"),
              R"([{"name":"车", "n": 2}])");
}

TEST(PaxUtilTest, JsonTextsDecodeWhateverTheirTopLevel) {
    // The result follows the text, not the method's name: an array comes back as an array.
    EXPECT_EQ(PaxUtil::changeJsonStringToDictionary(Value("[1,2]")), jsonValue("[1,2]"));
    EXPECT_EQ(PaxUtil::changeJsonStringToDictionary(Value(R"({"a":1})")), jsonValue(R"({"a":1})"));
    // Input that is not text gives an empty container of the kind the method is named for. Broken
    // text is different and gives null, as the last check shows.
    EXPECT_EQ(PaxUtil::changeJsonStringToDictionary(Value(5)), Value::object());
    EXPECT_EQ(PaxUtil::changeJsonStringToDictionary(Value()), Value::object());
    EXPECT_EQ(PaxUtil::changeJsonStringToArray(Value(5)), Value::array());
    EXPECT_TRUE(PaxUtil::changeJsonStringToDictionary(Value("{oops")).isNull());
}

TEST(PaxUtilTest, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* current;
        const char* latest;
        ComparisonResult result;
    };
    using enum ComparisonResult;
    // Parts compare as numbers, so 10 is above 9 although it sorts lower as text. Letters are
    // ignored: "ver1.2.9" counts as 1.2.9, and "version" has no numbers, which puts it below 1.2
    // and makes "none" equal to an empty version.
    const Case cases[] = {
        {"1.2.10", "ver1.2.9", Descending}, {"1.2", "1.2", Same}, {"1.9", "v1.10", Ascending},
        {"1.2", "version", Descending},     {"", "none", Same},   {"2.0", "", Descending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaxUtil::compareCurrentVersion(c.current, c.latest), c.result)
            << c.current << " vs " << c.latest;
}

class PaxUtilHomeTest : public ::testing::Test {
  protected:
    TestHome home;
};

TEST_F(PaxUtilHomeTest, PushSwitchIsOnUntilTurnedOff) {
    // Nothing is stored yet, and a missing value counts as on.
    EXPECT_TRUE(PaxUtil::currentPushSwitch());
    PaxUtil::changePushSwitch(false);
    EXPECT_FALSE(PaxUtil::currentPushSwitch());
    // The switch is kept as the text "0", not as a boolean, which matters to code that reads the
    // stored value directly.
    EXPECT_EQ(PaxUtil::getUserDefaultValue("kUserDefaultPushSwitch"), Value("0"));
    PaxUtil::changePushSwitch(true);
    EXPECT_TRUE(PaxUtil::currentPushSwitch());
    PaxUtil::removeUserDefault("kUserDefaultPushSwitch");
    EXPECT_TRUE(PaxUtil::getUserDefaultValue("kUserDefaultPushSwitch").isNull());
}

TEST_F(PaxUtilHomeTest, UserAgentIsSetOnlyOnce) {
    std::string before = PaxUtil::defaultWebViewUserAgent();
    // An empty suffix stands for the default one, " mainApp/" and the version.
    PaxUtil::setWebViewUserAgent("");
    std::string first = PaxUtil::defaultWebViewUserAgent();
    EXPECT_EQ(first, before + " mainApp/" + PaxUtil::getAppstoreVersion());
    // The agent has been set already, so this call is ignored.
    PaxUtil::setWebViewUserAgent(" other/2");
    EXPECT_EQ(PaxUtil::defaultWebViewUserAgent(), first);

    // A suffix the agent already carries is not added twice.
    PaxUtil::resetWebViewUserAgentForTesting();
    PaxUtil::setWebViewUserAgent(" mainApp/" + PaxUtil::getAppstoreVersion());
    EXPECT_EQ(PaxUtil::defaultWebViewUserAgent(), first);
}

TEST_F(PaxUtilHomeTest, CompoundImageDrawsBothImagesAtScreenScale) {
    ASSERT_FALSE(Settings::shared().set("screenScale", 2));
    // Paints a small canvas in one colour. Cairo takes parts from 0 to 1, so each byte is divided
    // by 255: 0xFFFF0000 gives red 1, green 0, blue 0. The top byte is not read; the paint is
    // fully opaque.
    auto solid = [](uint32_t argb) {
        BitmapContext canvas({4, 4}, 1);
        cairo_set_source_rgba(canvas.cairo(), ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                              (argb & 0xFF) / 255.0, 1);
        cairo_paint(canvas.cairo());
        return canvas.makeImage();
    };
    // Sizes are in points and the scale is 2, so 10 points become 20 pixels. The second rectangle
    // covers points 5 to 10, pixels 10 to 19, and is drawn over the first: pixel (2, 2) stays red
    // and (16, 16) is blue.
    auto image = PaxUtil::compoundImageWithSize({10, 10}, solid(0xFFFF0000), {{0, 0}, {10, 10}},
                                                solid(0xFF0000FF), {{5, 5}, {5, 5}});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelAt(2, 2), 0xFFFF0000u);
    EXPECT_EQ(image->pixelAt(16, 16), 0xFF0000FFu);
    // An empty size gives no image, with missing source images passed as well.
    EXPECT_FALSE(PaxUtil::compoundImageWithSize({0, 0}, nullptr, {}, nullptr, {}));
}

struct Row {
    Value name;
    int32_t count = 0;
    static const PropertyTable<Row>& propertyTable() {
        static const PropertyTable<Row> table{{"name", &Row::name}, {"count", &Row::count}};
        return table;
    }
};

// Its table starts from Row's and adds its own two entries, so inherited names can be set by key
// too. models is not in the table and so is neither listed nor reached by name.
struct Page : Row {
    Value rows;
    bool more = false;
    std::vector<std::shared_ptr<Row>> models;
    static const PropertyTable<Page>& propertyTable() {
        static const PropertyTable<Page> table(Row::propertyTable(),
                                               {{"rows", &Page::rows}, {"more", &Page::more}});
        return table;
    }
    // Needed because declaring the copy constructor below removes the implicit default one.
    Page() = default;
    // The implicit copy would share the Row objects through their pointers; PaxCopy::copy makes
    // new ones. Because this constructor is written by hand, a field added to Page must be added
    // here as well, or copies will lose it.
    Page(const Page& other)
        : Row(other), rows(other.rows), more(other.more), models(PaxCopy::copy(other.models)) {}
};

TEST(ReflectionTest, OwnPropertiesAreListedAndCleared) {
    Page page;
    // Only Page's own table entries appear, with their type names; name and count from Row do not.
    EXPECT_EQ(PaxUtil::getPropertyNameList(page), jsonValue(R"({"rows":"Value","more":"bool"})"));
    // Filling does reach the inherited members, so the checks below can tell that clearing leaves
    // them alone.
    PWKeyValue::setKeyValues(page, jsonValue(R"({"name":"n","count":2,"rows":[1],"more":true})"));
    PaxUtil::clearAllProperty(page);
    EXPECT_TRUE(page.rows.isNull());
    EXPECT_FALSE(page.more);
    EXPECT_EQ(page.name, Value("n")); // inherited ones stay
    EXPECT_EQ(page.count, 2);
}

TEST(CopyTest, CopiesHaveTheirOwnData) {
    auto page = std::make_shared<Page>();
    page->rows = jsonValue(R"([{"a":1}])");
    page->models.push_back(PWKeyValue::objectWithKeyValues<Row>(jsonValue(R"({"name":"x"})")));
    auto copy = PaxCopy::copy(page);
    // The copy runs through Page's copy constructor, which is what gives it its own models.
    ASSERT_NE(copy, page);
    ASSERT_EQ(copy->models.size(), 1u);
    EXPECT_NE(copy->models[0], page->models[0]); // a new model object
    EXPECT_EQ(copy->models[0]->name, Value("x"));
    copy->rows.set("b", 2); // does nothing to an array; the array itself is a copy
    copy->rows.append(2);
    // The append reached only the copy, so the original still has its single element.
    EXPECT_EQ(page->rows, jsonValue(R"([{"a":1}])"));
    EXPECT_FALSE(PaxCopy::copy(std::shared_ptr<Row>()));
}

} // namespace
