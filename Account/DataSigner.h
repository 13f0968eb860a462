#pragma once

#include <optional>
#include <string>
#include <string_view>

// DataSigner signs a text for a payment provider: the name of its algorithm and the
// signature text, or nothing when it cannot sign.
class DataSigner {
  public:
    virtual ~DataSigner() = default;
    virtual std::string algorithmName() const = 0;
    virtual std::optional<std::string> signString(std::string_view text) const = 0;
};
