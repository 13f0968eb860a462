#pragma once

#include "Platform/Core/DictionaryFile.h"
#include "Platform/Core/Value.h"

#include <memory>
#include <string>

class Timer;
class URLConnection;

// PushClient stands in for the push-notification service's client library.
//
// Once started (setupWithOption) it has a registration id: a random one made on the
// first start and kept in the client's own file under the home root, so it stays the
// same across runs. On a later turn of the run loop it posts its did-register and then
// its did-log-in notification through the default notification centre, so observers
// added right after the start hear both. From then on a repeating run-loop timer asks
// the push relay (the "pushRelayURL" setting, every "pushFetchInterval" seconds) for
// the messages queued under the id, through the URL connection; each message that is
// a dictionary is posted as the custom-message notification with the message as the
// user information, in the relay's order. Only one fetch runs at a time; a failed one
// is forgotten and the next tick tries again. Tests can fetch at once with fetchNow().
//
// It also keeps the badge count, the platform's device token and the remote
// notifications handed to it (they open nothing). Main thread only; tests reset it,
// which stops the timer and any fetch under way.
class PushClient {
  public:
    static constexpr const char* DidRegisterNotification = "PushClientDidRegisterNotification";
    static constexpr const char* DidLoginNotification = "PushClientDidLoginNotification";
    static constexpr const char* DidReceiveMessageNotification = "PushClientDidReceiveMessageNotification";

    // Remote notification kinds: badge 1, sound 2, alert 4.
    static constexpr int TypeBadge = 1;
    static constexpr int TypeSound = 2;
    static constexpr int TypeAlert = 4;

    // The key of the registration id in the client's own file.
    static constexpr const char* RegistrationIDKey = "registrationID";
    // The client's own file, in the preferences folder of the home root.
    static constexpr const char* FileName = "push-client.json";

    static PushClient& shared();
    static void reset();

    PushClient();
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // Asks the platform for remote notifications of these kinds.
    void registerForRemoteNotificationTypes(int types);
    // Starts the client: the registration id, the two notifications on a later turn,
    // then the fetch timer. Later calls do nothing.
    void setupWithOption(const Value& launchOptions);
    // Switches the client's own log lines off.
    void setLogOFF();
    void registerDeviceToken(const Value::Bytes& deviceToken);
    void handleRemoteNotification(const Value& userInfo);
    // The registration id; empty until the client has started.
    std::string registrationID() const;
    void resetBadge();
    void setBadge(int badge);

    // Starts a fetch from the relay now, unless one is running or the client has not
    // started; answers whether one was started.
    bool fetchNow();
    bool isFetching() const;

    // What the client was given, for tests and diagnostics.
    int badge() const { return m_badge; }
    int registeredTypes() const { return m_registeredTypes; }
    bool isStarted() const { return m_started; }
    bool isLogEnabled() const { return m_logEnabled; }
    const Value::Bytes& deviceToken() const { return m_deviceToken; }
    int remoteNotificationCount() const { return m_remoteNotificationCount; }

  private:
    class Fetch;
    friend class Fetch;

    std::string loadOrMakeRegistrationID();
    void fetchDidFinish(const Value::Bytes& body, int statusCode);
    void fetchDidFail(const std::string& reason);
    void log(const std::string& line) const;

    DictionaryFile m_file;
    std::string m_registrationID;
    bool m_started = false;
    bool m_logEnabled = true;
    int m_registeredTypes = 0;
    int m_badge = 0;
    int m_remoteNotificationCount = 0;
    Value::Bytes m_deviceToken;
    std::unique_ptr<Timer> m_timer;
    std::shared_ptr<Fetch> m_fetch;
    std::shared_ptr<URLConnection> m_connection;
    // Shared with the tasks posted for the notifications: they do nothing once the
    // client is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
