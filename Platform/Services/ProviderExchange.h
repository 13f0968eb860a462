#pragma once

#include "Platform/Core/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// ProviderExchange is how the payment client stand-ins talk to their provider: one
// form POST over HTTPS on the main run loop (the certificate checked like every other
// transfer), whose JSON answer object reaches the block on the main thread. The block
// gets nothing when the transfer fails, the status is not 200 or the answer is not a
// JSON object. The exchange keeps itself alive until the block has run.
class ProviderExchange {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using Block = std::function<void(const std::optional<Value>& answer)>;

    static constexpr double Timeout = 30;

    static void post(const std::string& url, const Fields& fields, Block block);
};
