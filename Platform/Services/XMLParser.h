#pragma once

#include "Platform/Core/Value.h"

#include <map>
#include <memory>
#include <string>

class XMLParser;

// What an XMLParser reports, in document order; every default does nothing.
class XMLParserDelegate {
  public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(XMLParser&, const std::string& /*elementName*/,
                                 const std::map<std::string, std::string>& /*attributes*/) {}
    // A piece of an element's text. Character data, entity and character references
    // and CDATA sections all arrive here, often in several pieces for one text.
    virtual void foundCharacters(XMLParser&, const std::string& /*text*/) {}
    virtual void didEndElement(XMLParser&, const std::string& /*elementName*/) {}
    // Parsing stopped at an error; nothing follows it.
    virtual void parseErrorOccurred(XMLParser&, const std::string& /*description*/) {}
};

// XMLParser is the platform's event-driven XML parser, over expat: it reads a whole
// document held in memory and reports elements and text to its delegate on the
// calling thread. A document with a document type declaration is refused, so no
// entity is ever declared or expanded beyond the five predefined ones and character
// references; nothing outside the bytes is ever read. One parse per parser.
class XMLParser {
  public:
    explicit XMLParser(Value::Bytes data) : m_data(std::move(data)) {}

    void setDelegate(XMLParserDelegate* delegate) { m_delegate = delegate; }
    // True when the whole document was well-formed and accepted.
    bool parse();
    // Why the last parse failed; empty after a success.
    const std::string& parserError() const { return m_error; }

  private:
    Value::Bytes m_data;
    XMLParserDelegate* m_delegate = nullptr;
    std::string m_error;
};
