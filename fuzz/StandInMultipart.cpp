// Reads any bytes as a multipart body: the first line names the boundary, the rest is
// the body. Also reads the first line as a Content-Type value for its boundary
// parameter. Nothing may crash, hang or grow without bound. Longer runs: see
// "Fuzzing" in the README.
#include "StandInServer/StandInRequestParsing.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string first = input.substr(0, newline);
    std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    std::string boundary = StandInRequestParsing::headerParameter(first, "boundary").value_or(first);
    if (boundary.empty())
        return 0;
    auto parts = StandInRequestParsing::parseMultipart(body, boundary);
    if (!parts)
        return 0;
    size_t total = 0;
    for (auto& part : *parts) {
        total += part.body.size() + part.rawHeaders.size() + part.name.size();
        total += part.header("Content-Disposition").value_or("").size();
        if (part.body.size() > body.size())
            __builtin_trap();
    }
    if (parts->size() > StandInRequestParsing::kMaxParts)
        __builtin_trap();
    return total == 1 ? 1 : 0;
}
