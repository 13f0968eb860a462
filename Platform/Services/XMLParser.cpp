/*
 * Runs expat over the bytes in memory and forwards its C callbacks to the C++ delegate. parse()
 * puts a ParseState on its stack and registers the address as user data, which each callback casts
 * back. A refusal raised inside a callback and an error found by expat both end in m_error and one
 * report to the delegate.
 */
#include "Platform/Services/XMLParser.h"

#include <expat.h>

#include <climits>

namespace {

// Its pointers are borrowed. The callbacks run inside XML_Parse(), so the state outlives every use
// of it.
struct ParseState {
    XMLParser* parser;
    XMLParserDelegate* delegate;
    XML_Parser expat;
    std::string error;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(data);
    std::map<std::string, std::string> map;
    // Expat lists names and values alternately and ends with a null: id="1" lang="en" puts names
    // at 0 and 2, values at 1 and 3.
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
        map[attributes[i]] = attributes[i + 1];
    if (state->delegate)
        state->delegate->didStartElement(*state->parser, name, map);
}

void XMLCALL endElement(void* data, const XML_Char* name) {
    auto* state = static_cast<ParseState*>(data);
    if (state->delegate)
        state->delegate->didEndElement(*state->parser, name);
}

void XMLCALL characters(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    // Expat's text has no terminating null, so the length must bound the copy.
    if (state->delegate && length > 0)
        state->delegate->foundCharacters(*state->parser, std::string(text, static_cast<size_t>(length)));
}

// A document type declaration could declare entities that expand without bound; no
// document this parser serves needs one.
void XMLCALL refuseDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* state = static_cast<ParseState*>(data);
    // Set before stopping, so that parse() reports this reason and not expat's general message
    // about an aborted parse.
    state->error = "document type declarations are not accepted";
    XML_StopParser(state->expat, XML_FALSE);
}

} // namespace

bool XMLParser::parse() {
    m_error.clear();
    XML_Parser expat = XML_ParserCreate("UTF-8");
    if (!expat) {
        m_error = "out of memory";
        if (m_delegate)
            m_delegate->parseErrorOccurred(*this, m_error);
        return false;
    }
    ParseState state{this, m_delegate, expat, {}};
    XML_SetUserData(expat, &state);
    XML_SetElementHandler(expat, startElement, endElement);
    XML_SetCharacterDataHandler(expat, characters);
    XML_SetStartDoctypeDeclHandler(expat, refuseDoctype);
    XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);

    // The size is tested first because expat takes an int length; a larger size never reaches the
    // cast. XML_TRUE marks the data as final, which makes an unclosed element an error.
    bool ok = m_data.size() <= static_cast<size_t>(INT_MAX) &&
              XML_Parse(expat, reinterpret_cast<const char*>(m_data.data()), static_cast<int>(m_data.size()),
                        XML_TRUE) == XML_STATUS_OK &&
              state.error.empty();
    if (!ok) {
        // Expat's error code and line number must be read before XML_ParserFree() below.
        if (state.error.empty())
            state.error = m_data.size() > static_cast<size_t>(INT_MAX)
                              ? "document too large"
                              : std::string(XML_ErrorString(XML_GetErrorCode(expat))) + " at line " +
                                    std::to_string(XML_GetCurrentLineNumber(expat));
        m_error = state.error;
        if (m_delegate)
            m_delegate->parseErrorOccurred(*this, m_error);
    }
    XML_ParserFree(expat);
    return ok;
}
