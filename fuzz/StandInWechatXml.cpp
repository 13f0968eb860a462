// Reads any bytes as a WeChat Pay document, writes what was read back and reads that
// again: the fields must survive the round trip unchanged, and the signature must be
// computable over them. Longer runs: see "Fuzzing" in the README.
#include "StandInServer/PaymentFormats.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto fields = PaymentFormats::parseWechatXml(text);
    if (!fields)
        return 0;
    if (PaymentFormats::wechatSign(*fields, "key").size() != 32)
        __builtin_trap();
    // CDATA cannot hold "]]>", so only such fields are expected to come back unchanged.
    for (auto& [name, value] : *fields)
        if (value.find("]]>") != std::string::npos)
            return 0;
    auto again = PaymentFormats::parseWechatXml(PaymentFormats::wechatXml(*fields));
    if (!again || *again != *fields)
        __builtin_trap();
    return 0;
}
