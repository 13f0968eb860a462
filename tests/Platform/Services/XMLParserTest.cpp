/*
 * Feeds small documents to XMLParser and writes each delegate callback down as a string, so that a
 * test can compare the whole sequence of events at once. One test follows an accepted document
 * through its elements and pieces of text; the other expects refused documents to end in an error
 * without their entities being expanded.
 */
#include "Platform/Services/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : XMLParserDelegate {
    std::vector<std::string> events;
    void didStartElement(XMLParser&, const std::string& name,
                         const std::map<std::string, std::string>& attributes) override {
        // Attributes come in a `std::map`, so they are written in key order, not in the order of
        // the document.
        std::string event = "<" + name;
        for (auto& [key, value] : attributes)
            event += " " + key + "=" + value;
        events.push_back(event + ">");
    }
    void foundCharacters(XMLParser&, const std::string& text) override { events.push_back("'" + text + "'"); }
    void didEndElement(XMLParser&, const std::string& name) override { events.push_back("</" + name + ">"); }
    void parseErrorOccurred(XMLParser&, const std::string&) override { events.push_back("error"); }
};

// `ok` and `error` are optional. The recorder is declared before the parser, which is given its
// address, and so outlives it.
std::vector<std::string> parse(const std::string& text, bool* ok = nullptr, std::string* error = nullptr) {
    Recorder recorder;
    XMLParser parser(Value::Bytes(text.begin(), text.end()));
    parser.setDelegate(&recorder);
    bool result = parser.parse();
    if (ok)
        *ok = result;
    if (error)
        *error = parser.parserError();
    return recorder.events;
}

// No separator is added; the quotes around each piece of text still show where one ends and the
// next begins.
std::string joined(const std::vector<std::string>& events) {
    std::string text;
    for (auto& event : events)
        text += event;
    return text;
}

} // namespace

TEST(XMLParser, ReportsElementsAndEveryPieceOfText) {
    bool ok = false;
    // Seven pieces of text are expected: the entity, the line break, the CDATA section and the
    // character reference each arrive on their own.
    auto events = parse("<xml a=\"1\"><m>a&amp;b\nc<![CDATA[<d>]]>&#x4e2d;</m></xml>", &ok);
    EXPECT_TRUE(ok);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "<xml a=1>");
    EXPECT_EQ(events.back(), "</xml>");
    // The text arrives in pieces; together they are the whole text, markup decoded.
    EXPECT_EQ(joined(events), "<xml a=1><m>'a''&''b''\n''c''<d>''中'</m></xml>");
}

TEST(XMLParser, RefusesDocumentTypesAndBrokenDocuments) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Expanded, `&b;` would be seven runs of ten letters, 70 in all, so finding `aaaa` in the
    // events betrays any expansion.
    const std::string laughs =
        "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]><x>&b;</x>";
    for (const Case& c :
         {Case{"entity bomb", laughs},
          Case{"external entity", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"},
          Case{"unclosed", "<xml><a>1</a>"}, Case{"mismatched", "<xml><a>1</b></xml>"}, Case{"empty", ""},
          Case{"undeclared entity", "<xml>&nbsp;</xml>"}}) {
        // Starts as true, so the check fails unless the parser really reports false.
        bool ok = true;
        std::string error;
        auto events = parse(c.text, &ok, &error);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        ASSERT_FALSE(events.empty()) << c.name;
        // Events may precede the error, as the elements of the unclosed document can, but nothing
        // may follow it.
        EXPECT_EQ(events.back(), "error") << c.name;
        EXPECT_EQ(joined(events).find("aaaa"), std::string::npos) << c.name;
        EXPECT_EQ(joined(events).find("root:"), std::string::npos) << c.name;
    }
}
