#pragma once

#include "Platform/Core/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// Envelope is the server's verdict on one answer, decided without side effects so the
// request base, the tests and the fuzz target all judge answers the same way.
//
// The application server answers every call with a JSON dictionary holding "code",
// "msg" and "data". Code 0 means success unless the message says otherwise; code -4
// with the exact expiry text means the session is gone. A bare JSON array is also a
// valid answer and goes to the request class untouched.
struct Envelope {
    enum class Kind {
        Expired, // the session is over: log out, show the expiry text, no completion
        Success, // judged a success
        Failure, // any other dictionary answer
        Array,   // the answer is a JSON array: handed on as it is, nothing shown
    };

    static constexpr const char* ExpiredMessage = "token无效或失效";
    static constexpr const char* ExpiredNotice = "登录已过期，请重新登录";
    static constexpr const char* NetworkFailureNotice = "网络不稳定，请稍候再试";
    static constexpr const char* BadJsonText = "Bad Json data!";

    Kind kind = Kind::Failure;
    int32_t code = -1;
    std::optional<std::string> msg;
    // The text to show on the key window; nothing (or the empty text) shows nothing.
    std::optional<std::string> notice;
    // A success that carries "data" (null included) maps it and runs the class's parse.
    bool hasData = false;
    Value data;
    // A success whose data holds at least one entry (or list row) may be cached.
    bool worthCaching = false;

    // Decodes the raw bytes of an answer. Anything that is not a JSON dictionary or
    // array gives nothing: the caller treats that as a network failure.
    static std::optional<Value> decode(const Value::Bytes& body);

    // Judges a decoded answer. The two texts are the request class's own: a success
    // text replaces the server's message, a failure text stands in when the server
    // sent none, and an empty failure text silences failures altogether.
    static Envelope judge(const Value& answer, const std::optional<std::string>& successHudInfo,
                          const std::optional<std::string>& failedHudInfo);

    // The success rule on its own: code 0 and a message that is absent or says so.
    static bool isSuccess(int32_t code, const std::optional<std::string>& msg);
};
