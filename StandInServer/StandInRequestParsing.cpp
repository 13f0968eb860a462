/*
 * Splits form text, header values and multipart bodies by searching for their delimiters.
 * parseMultipart cuts the body into parts, splits each part's header lines with trim, and takes
 * the name and filename from Content-Disposition through headerParameter. Each loop resumes just
 * past what it last handled.
 */
#include "StandInServer/StandInRequestParsing.h"

#include "StandInServer/StandInCrypto.h"

std::string StandInRequestParsing::trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t");
    // Without this return, text of blanks only would pass npos to substr, which throws.
    if (begin == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

void StandInRequestParsing::parseForm(std::string_view text, StandInFields& fields) {
    size_t position = 0;
    // The last pass may start at the very end and see an empty pair. "a=1&&b" yields a=1, skips
    // the empty pair, yields b with an empty value, then stops at position 7.
    while (position <= text.size()) {
        size_t end = text.find('&', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view pair = text.substr(position, end - position);
        if (!pair.empty()) {
            size_t equals = pair.find('=');
            std::string_view name = pair.substr(0, equals);
            std::string_view value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            // Decoding comes after splitting, so an encoded & or = stays part of its name or
            // value. Repeated names are all kept.
            fields.emplace_back(StandInCrypto::percentDecode(name, true),
                                StandInCrypto::percentDecode(value, true));
        }
        position = end + 1;
    }
}

std::optional<std::string> StandInRequestParsing::headerParameter(std::string_view value,
                                                                  std::string_view parameter) {
    size_t position = 0;
    while ((position = value.find(parameter, position)) != std::string_view::npos) {
        // Keeps "name" from matching inside "filename". The parameter must not be empty, since the
        // search moves on by its length.
        bool startsWord = position == 0 || value[position - 1] == ' ' || value[position - 1] == ';';
        size_t after = position + parameter.size();
        if (startsWord && after < value.size() && value[after] == '=') {
            after++;
            if (after < value.size() && value[after] == '"') {
                size_t close = value.find('"', after + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                return std::string(value.substr(after + 1, close - after - 1));
            }
            size_t end = value.find(';', after);
            return trim(
                value.substr(after, end == std::string_view::npos ? std::string_view::npos : end - after));
        }
        position = after;
    }
    return std::nullopt;
}

std::optional<std::vector<ReceivedPart>> StandInRequestParsing::parseMultipart(const std::string& body,
                                                                               const std::string& boundary) {
    std::vector<ReceivedPart> parts;
    const std::string delimiter = "--" + boundary;
    size_t position = body.find(delimiter);
    while (position != std::string::npos) {
        position += delimiter.size();
        // Here position is just past a delimiter: "--" closes the body, and anything but a line
        // break is malformed. Either way the parts read so far are returned.
        if (body.compare(position, 2, "--") == 0 || body.compare(position, 2, "\r\n") != 0)
            break;
        position += 2;
        size_t headersEnd = body.find("\r\n\r\n", position);
        if (headersEnd == std::string::npos)
            break;
        // The line break before a delimiter belongs to the delimiter, not to the part's body. A
        // part without a following delimiter is dropped.
        size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string::npos)
            break;
        // Exactly kMaxParts parts are accepted; one more complete part refuses the whole body
        // rather than cutting the list short.
        if (parts.size() == kMaxParts)
            return std::nullopt;
        ReceivedPart part;
        part.rawHeaders = body.substr(position, headersEnd - position);
        size_t line = 0;
        while (line <= part.rawHeaders.size()) {
            size_t end = part.rawHeaders.find("\r\n", line);
            if (end == std::string::npos)
                end = part.rawHeaders.size();
            std::string_view header(part.rawHeaders.data() + line, end - line);
            size_t colon = header.find(':');
            if (colon != std::string_view::npos)
                part.headers.emplace_back(trim(header.substr(0, colon)), trim(header.substr(colon + 1)));
            line = end + 2;
        }
        std::string disposition = part.header("Content-Disposition").value_or("");
        part.name = headerParameter(disposition, "name").value_or("");
        part.filename = headerParameter(disposition, "filename");
        part.contentType = part.header("Content-Type").value_or("");
        // With headersEnd at 10 and next at 20, the body starts at 14 and is 6 bytes long.
        part.body = body.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        // Skips the line break so that the next pass starts on the delimiter again.
        position = next + 2;
    }
    return parts;
}
