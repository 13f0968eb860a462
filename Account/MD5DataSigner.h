#pragma once

#include "Account/DataSigner.h"

// MD5DataSigner names the MD5 algorithm but signs nothing: its signature is always
// the empty text. Nothing in the app uses it.
class MD5DataSigner : public DataSigner {
  public:
    std::string algorithmName() const override { return "MD5"; }
    std::optional<std::string> signString(std::string_view) const override { return std::string(); }
};
