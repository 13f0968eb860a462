#include "Account/XMLHelper.h"

bool XMLHelper::startParse(const Value::Bytes& data) {
    m_dictionary.clear();
    m_contentString.clear();
    m_depth = 0;
    XMLParser parser(data);
    parser.setDelegate(this);
    bool ok = parser.parse();
    // Half a document is no reply: nothing of it may be taken for a field.
    if (!ok)
        m_dictionary.clear();
    return ok;
}

void XMLHelper::didStartElement(XMLParser&, const std::string&, const std::map<std::string, std::string>&) {
    ++m_depth;
    // Each element's text is collected from its start, so the text of one child never
    // runs into the next.
    m_contentString.clear();
}

void XMLHelper::foundCharacters(XMLParser&, const std::string& text) {
    m_contentString += text;
}

void XMLHelper::didEndElement(XMLParser&, const std::string& elementName) {
    // Depth 1 is the document element; its children, at depth 2, are the fields.
    if (m_depth == 2)
        m_dictionary[elementName] = m_contentString;
    m_contentString.clear();
    --m_depth;
}
