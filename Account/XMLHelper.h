#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Services/XMLParser.h"

#include <map>
#include <string>

// XMLHelper reads a WeChat Pay reply, a flat document "<xml><name>text</name>…</xml>",
// into a dictionary of the document element's children: each child's name to its whole
// text, however many pieces the parser delivered it in (entities and CDATA sections
// included). A later child of the same name replaces an earlier one. A document that
// does not parse gives an empty dictionary. One parse at a time, on the calling thread.
class XMLHelper : public XMLParserDelegate {
  public:
    // Parses the bytes at once; answers whether the document was well-formed.
    bool startParse(const Value::Bytes& data);
    const std::map<std::string, std::string>& getDict() const { return m_dictionary; }

    void didStartElement(XMLParser&, const std::string& elementName,
                         const std::map<std::string, std::string>& attributes) override;
    void foundCharacters(XMLParser&, const std::string& text) override;
    void didEndElement(XMLParser&, const std::string& elementName) override;

  private:
    std::map<std::string, std::string> m_dictionary;
    std::string m_contentString;
    int m_depth = 0;
};
