#include "Platform/Services/PushClient.h"

#include <memory>

namespace {
std::unique_ptr<PushClient>& instance() {
    static std::unique_ptr<PushClient> client;
    return client;
}
} // namespace

PushClient& PushClient::shared() {
    if (!instance())
        instance() = std::make_unique<PushClient>();
    return *instance();
}

void PushClient::reset() { instance().reset(); }

void PushClient::registerForRemoteNotificationTypes(int) {}
void PushClient::setupWithOption(const Value&) {}
void PushClient::setLogOFF() {}
void PushClient::registerDeviceToken(const Value::Bytes&) {}
void PushClient::handleRemoteNotification(const Value&) {}
std::string PushClient::registrationID() const { return {}; }
void PushClient::resetBadge() {}
void PushClient::setBadge(int) {}
