#pragma once

#include <string>

// WechatBaseReq is a request the WeChat client sends to the app (for example to show
// a message); the stand-in never sends one. Plain value.
struct WechatBaseReq {
    std::string type;
};
