#pragma once

#include "Platform/Core/Value.h"

#include <cstdint>
#include <string>

// Error is a plain value: a domain, a code and a user-info dictionary, the way the
// platform reports failures. The message shown to people, when there is one, is the
// user info's "NSLocalizedDescription".
struct Error {
    // Failures of our own code use the general domain, mostly with code -1.
    static constexpr const char* GeneralDomain = "GeneralErrorDomain";
    // Transport failures use the URL-loading domain with the codes below.
    static constexpr const char* URLDomain = "URLErrorDomain";

    enum URLCode : int64_t {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        BadServerResponse = -1011,
        ZeroByteResource = -1014,
        DataLengthExceedsMaximum = -1103,
        CannotDecodeContentData = -1016,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
        ServerCertificateHasUnknownRoot = -1203,
        CannotCreateFile = -3000,
        CannotWriteToFile = -3003,
    };

    std::string domain = GeneralDomain;
    int64_t code = -1;
    Value userInfo = Value::object();

    Error() = default;
    Error(std::string domain, int64_t code, std::string description = {});

    std::string localizedDescription() const;
    bool operator==(const Error&) const = default;
};
