/*
 * Checks two readers of Apple's property list format. PropertyList turns an XML or binary list
 * into a Value, while KeyedArchive stores a Value as a binary list in the NSKeyedArchiver layout,
 * where $top points by index into a flat $objects array, and rebuilds it from there. Input that is
 * malformed or of another kind must give an empty result, so the tests pair round trips with
 * hand-written broken input.
 */
#include "Platform/Core/PropertyList.h"
#include "Platform/Core/KeyedArchive.h"
#include "Platform/Core/PlistHandle.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A binary property list of the given XML one, written by the library itself.
std::string binaryOf(const std::string& xml) {
    plist_t parsed = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &parsed);
    // The handles take over what the library allocates: the node tree here and the written buffer
    // below.
    Plist::Node root(parsed);
    char* written = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &written, &length);
    Plist::Binary bytes(written);
    // Built with the explicit length because a binary list contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.get(), length);
}

// Holds one entry of each kind the reader is tested on. The data entry AAEC is Base64 for the
// three bytes 0, 1 and 2.
const std::string CarXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>plate</key><string>京A12345</string>
<key>seats</key><integer>5</integer>
<key>delta</key><integer>-3</integer>
<key>price</key><real>12.5</real>
<key>insured</key><true/>
<key>owners</key><array><string>a</string><string>b</string></array>
<key>photo</key><data>AAEC</data>
</dict></plist>)";

TEST(PropertyListTest, XmlAndBinaryListsReadAlike) {
    Value expected = jsonValue(
        R"({"plate":"京A12345","seats":5,"delta":-3,"price":12.5,"insured":true,"owners":["a","b"]})");
    // JSON has no kind for raw bytes, so this entry is added by hand.
    expected.set("photo", Value::bytes({0, 1, 2}));
    for (const std::string& bytes : {CarXml, binaryOf(CarXml)}) {
        auto decoded = PropertyList::decode(bytes);
        ASSERT_TRUE(decoded);
        for (const auto& key : expected.keys())
            EXPECT_EQ(decoded->get(key), expected.get(key)) << key;
    }
}

TEST(PropertyListTest, AnythingElseIsNotAList) {
    // The first 40 bytes keep the "bplist00" mark but lose the trailer, which sits at the end of a
    // binary list and is needed to find its objects.
    const std::string truncated = binaryOf(CarXml).substr(0, 40);
    for (const std::string& bytes :
         {std::string(), std::string(R"({"plate":"x"})"), std::string("<plist><dict><key>a</key>"), truncated,
          std::string("bplist00")}) {
        EXPECT_FALSE(PropertyList::decode(bytes)) << bytes;
    }
    // A missing file gives an empty result, just like unreadable contents.
    EXPECT_FALSE(PropertyList::readFile("/nonexistent/korvane.plist"));
}

TEST(KeyedArchiveTest, ValuesComeBackAsTheyWent) {
    // Begins like JSON but holds a zero and 0xFF, so treating it as text at some step would damage
    // it.
    Value bytes = Value::bytes({'{', '"', 'c', 0, 0xFF});
    Value nested =
        jsonValue(R"({"code":0,"msg":"成功","data":{"list":[1,2.5,"三",true,null,{"a":[]}]},"z":-7})");
    for (const Value& value : {bytes, nested, Value("text"), Value(), jsonValue("[]")}) {
        auto archive = KeyedArchive::archive(value);
        ASSERT_TRUE(std::string(archive.begin(), archive.begin() + 8) == "bplist00");
        EXPECT_EQ(KeyedArchive::unarchive(archive), value) << value.dump();
    }
    // A data object is stored as itself in the archive's objects.
    auto document = PropertyList::decode(
        std::string_view(reinterpret_cast<const char*>(KeyedArchive::archive(bytes).data()),
                         KeyedArchive::archive(bytes).size()));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->get("$archiver"), Value("NSKeyedArchiver"));
    // Index 0 holds the "$null" placeholder, so the first real object is at 1.
    EXPECT_EQ(document->get("$objects").at(1), bytes);
}

TEST(KeyedArchiveTest, ForeignOrBrokenArchivesGiveNothing) {
    // Stored under the key "other" in $top, so only a reader that asks for that key finds it.
    auto archive = KeyedArchive::archive(Value("x"), "other");
    EXPECT_FALSE(KeyedArchive::unarchive(archive)); // no root under the asked key
    EXPECT_TRUE(KeyedArchive::unarchive(archive, "other"));
    EXPECT_FALSE(KeyedArchive::unarchive(binaryOf(CarXml))); // a plain list, not an archive

    // A reference outside the objects, an unknown class, and a list that contains itself.
    const char* broken[] = {
        R"(<dict><key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>9</integer></dict></dict>)"
        R"(<key>$objects</key><array><string>$null</string></array></dict>)",
        R"(<dict><key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>)"
        R"(<key>$objects</key><array><string>$null</string><dict><key>$class</key><dict><key>CF$UID</key><integer>2</integer></dict></dict>)"
        R"(<dict><key>$classname</key><string>Evil</string></dict></array></dict>)",
        R"(<dict><key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>)"
        R"(<key>$objects</key><array><string>$null</string><dict><key>NS.objects</key><array><dict><key>CF$UID</key><integer>1</integer></dict></array>)"
        R"(<key>$class</key><dict><key>CF$UID</key><integer>2</integer></dict></dict>)"
        R"(<dict><key>$classname</key><string>NSArray</string></dict></array></dict>)",
    };
    // The text form writes references as CF$UID dictionaries.
    auto archiveText = [](const char* body) {
        std::string xml = std::string("<plist version=\"1.0\">") + body + "</plist>";
        // The first "<dict>" is the outer one, and 6 is its length, so the entry lands just inside
        // it. Every body thus carries the archiver's mark.
        xml.insert(xml.find("<dict>") + 6, "<key>$archiver</key><string>NSKeyedArchiver</string>");
        return xml;
    };
    // The first body points at index 9 of a one-entry array. The second names the class "Evil".
    // The third is an array at index 1 whose only element is index 1 again, which would recurse
    // without end if it were followed blindly.
    for (const char* body : broken)
        EXPECT_FALSE(KeyedArchive::unarchive(archiveText(body))) << body;
    // The same form with a sound reference reads.
    EXPECT_EQ(
        KeyedArchive::unarchive(archiveText(
            R"(<dict><key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>)"
            R"(<key>$objects</key><array><string>$null</string><string>ok</string></array></dict>)")),
        Value("ok"));
}

} // namespace
