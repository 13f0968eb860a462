// Reads any bytes as a WeChat Pay unified-order reply: parses them into the element
// dictionary and judges them as the payment code does (return code, signature, result
// code, prepay id). Nothing may crash, hang, leak or expand an entity; the merchant key
// never reaches the debug text. Longer runs: see "Fuzzing" in the README.
#include "Account/XMLHelper.h"
#include "Account/payRequsestHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const std::string kKey = "0123456789abcdef0123456789abcdef";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Value::Bytes bytes(data, data + size);
    XMLHelper helper;
    helper.startParse(bytes);
    size_t total = 0;
    for (const auto& [name, text] : helper.getDict())
        total += name.size() + text.size();
    // Without a document type nothing expands, so the fields never outgrow the input.
    if (total > size)
        std::abort();

    payRequsestHandler handler;
    handler.setKey(kKey);
    auto prepayId = handler.prepayIdFromReply(bytes);
    if (prepayId && prepayId->empty())
        std::abort();
    if (handler.getDebugifo().find(kKey) != std::string::npos)
        std::abort();
    return 0;
}
