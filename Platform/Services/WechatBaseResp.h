#pragma once

#include <string>

// WechatBaseResp is the WeChat client's answer to a request of the app: an error code
// (0 success, -1 failure, -2 cancelled by the user), a text, and the kind of request it
// answers. Plain value.
struct WechatBaseResp {
    enum class Kind { Pay, Other };

    int errCode = 0;
    std::string errStr;
    Kind kind = Kind::Other;

    bool isPayResp() const { return kind == Kind::Pay; }
};
