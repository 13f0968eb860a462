#pragma once

#include "Platform/Core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class RQRecharge;

// payRequsestHandler places one WeChat Pay unified order and signs the pay request
// that follows it. Fields are kept in the order they were made. A signature is the
// MD5, in upper-case hex, of the non-empty fields other than "sign" and "key", sorted by
// key (digit runs by their value) as key=value&, followed by key=<merchant key>.
//
// The unified order goes out as XML with every value escaped, synchronously over
// HTTPS with a 5-second time-out; its reply counts only when "return_code" is
// "SUCCESS", its own signature matches exactly and "result_code" is "SUCCESS". The
// merchant key never leaves the signing step: it is not in the debug text or a log.
// One handler per payment; main thread.
class payRequsestHandler {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Sets the unified-order address from the settings, empties the debug text and
    // keeps both ids; answers true.
    bool init(const std::string& appId, const std::string& mchId);
    void setKey(const std::string& key) { m_spkey = key; }

    // The signed pay-request fields for the recharge, or nothing.
    std::optional<Fields> sendPay(const RQRecharge& request);
    // The prepay id of a unified order with these fields, or nothing.
    std::optional<std::string> sendPrepay(const Fields& fields);
    // The XML body: one element per line in the fields' order, then the sign element.
    // Judges a unified order's reply (nothing when the exchange failed): the prepay id,
    // or nothing.
    std::optional<std::string> prepayIdFromReply(const std::optional<Value::Bytes>& reply);
    std::string genPackage(const Fields& fields) const;
    std::string createMd5Sign(const Fields& fields) const;
    // The unified-order fields for a recharge: amount in fen, fresh random nonce;
    // nothing when no nonce could be made.
    std::optional<Fields> unifiedOrderFields(const RQRecharge& request) const;

    // Answers the debug text and empties it.
    std::string getDebugifo();
    long getLasterrCode() const { return m_lastErrcode; }

    std::string payUrl;

  private:
    long m_lastErrcode = 0;
    std::string m_debugInfo;
    std::string m_appid;
    std::string m_mchid;
    std::string m_spkey;
};
