// Reads any bytes as a form body or query and as a header value with parameters.
// Nothing may crash or hang, and no decoded text may be longer than what it came from.
// Longer runs: see "Fuzzing" in the README.
#include "StandInServer/StandInRequestParsing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StandInFields fields;
    StandInRequestParsing::parseForm(text, fields);
    for (auto& [name, value] : fields)
        if (name.size() + value.size() > size)
            __builtin_trap();
    for (std::string_view parameter : {"name", "filename", "boundary"})
        if (auto value = StandInRequestParsing::headerParameter(text, parameter);
            value && value->size() > size)
            __builtin_trap();
    return 0;
}
