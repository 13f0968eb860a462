// Reads any bytes as an Alipay order string and asks the parsed order every question
// the payment stand-in asks, including the amount. Nothing may crash or hang, and the
// signed content must be a prefix of the input. Longer runs: see "Fuzzing" in the README.
#include "StandInServer/PaymentFormats.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto order = PaymentFormats::parseAlipayOrder(text);
    if (!order)
        return 0;
    if (text.substr(0, order->signedContent.size()) != order->signedContent)
        __builtin_trap();
    for (const char* key : {"partner", "seller_id", "service", "out_trade_no", "total_fee"})
        (void)order->value(key);
    if (auto fen = PaymentFormats::yuanToFen(order->value("total_fee").value_or(""))) {
        if (*fen < 0)
            __builtin_trap();
        (void)PaymentFormats::fenToYuanText(*fen);
    }
    return 0;
}
