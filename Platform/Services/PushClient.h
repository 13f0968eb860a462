#pragma once

#include "Platform/Core/Value.h"

#include <string>

// PushClient stands in for the push-notification service's client library: it keeps a
// registration id, posts its did-register, did-log-in and custom-message notifications
// through the default notification centre (the last with the message's payload as the
// user information), keeps a badge count, and takes the platform's device token and
// remote notifications. Main thread only; tests reset it.
class PushClient {
  public:
    static constexpr const char* DidRegisterNotification = "PushClientDidRegisterNotification";
    static constexpr const char* DidLoginNotification = "PushClientDidLoginNotification";
    static constexpr const char* DidReceiveMessageNotification = "PushClientDidReceiveMessageNotification";

    static PushClient& shared();
    static void reset();

    // Remote notification kinds: badge 1, sound 2, alert 4.
    void registerForRemoteNotificationTypes(int types);
    void setupWithOption(const Value& launchOptions);
    void setLogOFF();
    void registerDeviceToken(const Value::Bytes& deviceToken);
    void handleRemoteNotification(const Value& userInfo);
    std::string registrationID() const;
    void resetBadge();
    void setBadge(int badge);
};
