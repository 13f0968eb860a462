#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Value.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class OVBlockAlertView;
class RQMaintenanceHistory;
class UIViewController;

// JPushHelper connects the app to the push client: registration at launch, the
// registration id kept under "k_regId", custom messages turned into alerts, and the
// badge cleared when the app comes to the foreground. One shared instance, main thread.
//
// A custom message builds an order record from its payload and, while a user is
// logged in, shows an alert without title whose "查看" opens the balance (message type
// 1) or the finished or failed order's report (type 2). With nobody logged in the
// payload waits in messageQueue instead (the latest MessageQueueLimit only) and the
// user sees nothing. "查看" acts only while a user is logged in, so an alert left up
// across a log-out never pushes a logged-in screen over the log-in screen. One message
// alert is up at a time; the next waits until it has been answered, so the messages
// about an order are read in the order of the order's life, oldest first.
class JPushHelper : public std::enable_shared_from_this<JPushHelper> {
  public:
    static constexpr const char* RegistrationIdKey = "k_regId";
    static constexpr size_t MessageQueueLimit = 50;
    // The alert's buttons.
    static constexpr const char* ViewTitle = "查看";
    static constexpr const char* CancelTitle = "取消";
    // Message types of the payload's "vktType".
    static constexpr int32_t BalanceMessage = 1;
    static constexpr int32_t OrderMessage = 2;

    static std::shared_ptr<JPushHelper> sharedInstance();
    // Tests: the next sharedInstance() is a new helper.
    static void resetSharedInstance();
    ~JPushHelper();

    // Set to 0 for every custom message; nothing reads it.
    int32_t infoSoureType = 0;
    // Payloads that arrived while nobody was logged in, oldest first; nothing reads them.
    std::deque<Value> messageQueue;

    // At launch: registers for badge, sound and alert, starts the push client, switches
    // its log off and observes it.
    void configue(const Value& launchOptions);
    void addNotificationObserver();
    void removeObserver();

    // Both store the push client's registration id when it is not empty.
    void networkDidLoginNotification(const Notification& notification);
    void networkDidRegisterNotification(const Notification& notification);
    void networkDidReceiveMessage(const Notification& notification);

    // Builds the order record and shows the alert, or queues the payload.
    void handleNotification(const Value& payload, bool fromRemoteNoti);
    void showMessageAlertForType(int32_t type, const std::string& content,
                                 const std::shared_ptr<RQMaintenanceHistory>& object);

    // The order record a payload describes (status and type 0 when absent).
    static std::shared_ptr<RQMaintenanceHistory> recordForPayload(const Value& payload);
    // The payload's message type.
    static int32_t typeForPayload(const Value& payload);
    // The screen "查看" opens for a message of this type about this order, or null.
    static std::shared_ptr<UIViewController>
    screenForMessage(int32_t type, const std::shared_ptr<RQMaintenanceHistory>& object);

    void resetBadge();
    void setBadge(int badge);

  private:
    void storeRegistrationId();
    // Shows the oldest waiting alert unless one is up.
    void showNextAlert();
    std::vector<std::unique_ptr<NotificationCenter::Registration>> m_observers;
    std::deque<std::shared_ptr<OVBlockAlertView>> m_waitingAlerts;
    std::weak_ptr<OVBlockAlertView> m_shownAlert;
};
