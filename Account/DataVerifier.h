#pragma once

#include <string>
#include <string_view>

// DataVerifier checks a provider's signature text over a text.
class DataVerifier {
  public:
    virtual ~DataVerifier() = default;
    virtual std::string algorithmName() const = 0;
    virtual bool verifyString(std::string_view text, std::string_view sign) const = 0;
};
