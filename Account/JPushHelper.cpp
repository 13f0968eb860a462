/*
 * Turns what the push client announces into a stored registration id and into alerts. configue
 * starts the client and subscribes three handlers: two save the id, the third passes a custom
 * message to handleNotification, which either queues the payload or builds an alert from it.
 * Alerts line up in m_waitingAlerts, and showNextAlert puts up one at a time; answering it calls
 * for the next. The log-in state is tested twice, when a message arrives and again when its alert
 * is answered.
 */
#include "Account/JPushHelper.h"

#include "Account/BalanceVC.h"
#include "Account/OrderReportKind.h"
#include "Account/RootNavigation.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/User.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIApplication.h"
#include "Queries/SearchDeatilVC.h"
#include "Util/NSDictionary+Convenient.h"
#include "Util/OVBlockAlertView.h"

namespace {

// Hands out a reference, so that sharedInstance can fill the pointer and resetSharedInstance can
// empty the same one. The static reset hook is registered once, on the first call.
std::shared_ptr<JPushHelper>& instance() {
    static std::shared_ptr<JPushHelper> helper;
    static const SharedState::Reset reset(JPushHelper::resetSharedInstance);
    return helper;
}

bool someoneIsLoggedIn() {
    auto user = User::currentUser();
    return user && user->isLogined();
}

} // namespace

std::shared_ptr<JPushHelper> JPushHelper::sharedInstance() {
    if (!instance())
        instance() = std::make_shared<JPushHelper>();
    return instance();
}

void JPushHelper::resetSharedInstance() {
    instance().reset();
}

JPushHelper::~JPushHelper() {
    removeObserver();
}

void JPushHelper::configue(const Value& launchOptions) {
    auto& client = PushClient::shared();
    client.registerForRemoteNotificationTypes(PushClient::TypeBadge | PushClient::TypeSound |
                                              PushClient::TypeAlert);
    client.setupWithOption(launchOptions);
    client.setLogOFF();
    addNotificationObserver();
}

void JPushHelper::addNotificationObserver() {
    // Clearing first keeps a second call from subscribing the handlers twice, which would raise
    // two alerts for one message.
    removeObserver();
    auto& center = NotificationCenter::defaultCenter();
    // weak_from_this needs a helper owned by a shared_ptr; otherwise the pointer is empty and no
    // handler would run. The lock inside the closure keeps the helper alive while its handler
    // works.
    std::weak_ptr<JPushHelper> weak = weak_from_this();
    auto observe = [&](const char* name, void (JPushHelper::*handler)(const Notification&)) {
        m_observers.push_back(
            center.addObserver(weak, name, [weak, handler](const Notification& notification) {
                if (auto self = weak.lock())
                    ((*self).*handler)(notification);
            }));
    };
    observe(PushClient::DidLoginNotification, &JPushHelper::networkDidLoginNotification);
    observe(PushClient::DidRegisterNotification, &JPushHelper::networkDidRegisterNotification);
    observe(PushClient::DidReceiveMessageNotification, &JPushHelper::networkDidReceiveMessage);
}

void JPushHelper::removeObserver() {
    // The vector is the sole owner of the registrations, so emptying it destroys them; the
    // destructor relies on this as well.
    m_observers.clear();
}

void JPushHelper::networkDidLoginNotification(const Notification&) {
    storeRegistrationId();
}

void JPushHelper::networkDidRegisterNotification(const Notification&) {
    storeRegistrationId();
}

void JPushHelper::storeRegistrationId() {
    std::string registrationId = PushClient::shared().registrationID();
    // Without an id, the one stored earlier stays in place.
    if (registrationId.empty())
        return;
    auto& preferences = Preferences::standard();
    preferences.setString(registrationId, RegistrationIdKey);
    preferences.synchronize();
}

void JPushHelper::networkDidReceiveMessage(const Notification& notification) {
    infoSoureType = 0;
    if (notification.userInfo.isNull() || notification.userInfo.count() == 0)
        return;
    handleNotification(notification.userInfo, false);
}

std::shared_ptr<RQMaintenanceHistory> JPushHelper::recordForPayload(const Value& payload) {
    Value extras = Convenient::dictForKey(payload, "extras");
    auto record = std::make_shared<RQMaintenanceHistory>();
    // A missing key becomes a null Value rather than an empty text, so the record keeps the two
    // apart.
    auto text = [&](const char* key) {
        auto value = Convenient::stringForKey(extras, key);
        return value ? Value(*value) : Value();
    };
    // This is the content inside extras; the alert's text comes from the payload's own top-level
    // content.
    record->brandName = text("content");
    record->cjdId = text("cjdId");
    record->orderNo = text("orderNo");
    record->status = Convenient::intForKey(extras, "orderStatus");
    return record;
}

int32_t JPushHelper::typeForPayload(const Value& payload) {
    return Convenient::intForKey(Convenient::dictForKey(payload, "extras"), "vktType");
}

void JPushHelper::handleNotification(const Value& payload, bool) {
    std::string message = Convenient::stringForKey(payload, "content").value_or("");
    auto record = recordForPayload(payload);
    int32_t type = typeForPayload(payload);
    if (!someoneIsLoggedIn()) {
        // With 50 payloads waiting, the 51st goes in at the back and the oldest leaves at the
        // front.
        messageQueue.push_back(payload);
        // Nobody reads the queue; keep only the latest ones so that a device left
        // logged out does not gather messages without end.
        while (messageQueue.size() > MessageQueueLimit)
            messageQueue.pop_front();
        return;
    }
    showMessageAlertForType(type, message, record);
}

std::shared_ptr<UIViewController>
JPushHelper::screenForMessage(int32_t type, const std::shared_ptr<RQMaintenanceHistory>& object) {
    // A type that matches neither constant, such as the 0 of a payload without vktType, ends in
    // null.
    if (type == BalanceMessage)
        return OVBaseViewController::make<BalanceVC>();
    if (type == OrderMessage)
        return OrderReportKind::reportScreen(object);
    return nullptr;
}

void JPushHelper::showMessageAlertForType(int32_t type, const std::string& content,
                                          const std::shared_ptr<RQMaintenanceHistory>& object) {
    auto alert = OVBlockAlertView::create("", content, {}, ViewTitle, {CancelTitle});
    std::weak_ptr<JPushHelper> weak = weak_from_this();
    alert->setClickBlock([type, object, weak](OVBlockAlertView&, int buttonIndex) {
        // The record is captured by shared_ptr and so lives as long as the alert may need it. Both
        // buttons go on to the next alert.
        if (buttonIndex == 0 && someoneIsLoggedIn())
            pushOnRootNavigation(screenForMessage(type, object));
        if (auto helper = weak.lock())
            helper->showNextAlert();
    });
    m_waitingAlerts.push_back(std::move(alert));
    showNextAlert();
}

void JPushHelper::showNextAlert() {
    // The pointer is weak, so an alert that no longer exists does not block the queue.
    if (auto shown = m_shownAlert.lock(); shown && shown->isVisible())
        return;
    if (m_waitingAlerts.empty())
        return;
    auto alert = std::move(m_waitingAlerts.front());
    m_waitingAlerts.pop_front();
    m_shownAlert = alert;
    alert->show();
}

void JPushHelper::resetBadge() {
    PushClient::shared().resetBadge();
    // Setting the number to 1 first makes the platform clear the badge even when it
    // already stood at 0.
    auto application = UIApplication::sharedApplication();
    application->setApplicationIconBadgeNumber(1);
    application->setApplicationIconBadgeNumber(0);
}

void JPushHelper::setBadge(int badge) {
    PushClient::shared().setBadge(badge);
    UIApplication::sharedApplication()->setApplicationIconBadgeNumber(badge);
}
