#pragma once

#include <cstdint>
#include <string>

// WechatPayReq is the pay request an app hands to the WeChat client: the signed fields
// of a prepaid order. Plain value.
struct WechatPayReq {
    std::string openID; // the application id
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};
