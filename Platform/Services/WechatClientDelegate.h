#pragma once

#include "Platform/Services/WechatBaseReq.h"
#include "Platform/Services/WechatBaseResp.h"

// The receiver of what the WeChat client hands back through an opened URL.
class WechatClientDelegate {
  public:
    virtual ~WechatClientDelegate() = default;
    virtual void onReq(const WechatBaseReq&) {}
    virtual void onResp(const WechatBaseResp&) {}
};
