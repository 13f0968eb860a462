#include "Platform/Services/PushClient.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Core/Timer.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLConnectionDelegate.h"
#include "Platform/Net/URLEncoding.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/Net/URLResponse.h"
#include "Platform/UI/UIApplication.h"

#include <random>

namespace {

std::unique_ptr<PushClient>& pushClientSlot() {
    static std::unique_ptr<PushClient> client;
    static const SharedState::Reset reset(PushClient::reset);
    return client;
}

// A fetch that waits longer than this is given up; the next tick tries again.
constexpr double FetchTimeout = 30;

// 16 random bytes as 32 lower-case hexadecimal characters.
std::string randomRegistrationID() {
    std::random_device device;
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        unsigned byte = device() & 0xff;
        id += digits[byte >> 4];
        id += digits[byte & 0xf];
    }
    return id;
}

bool isRegistrationID(const std::optional<std::string>& text) {
    return text && text->size() == 32 && text->find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

// The delegate of one relay request: it gathers the body and hands the end back to the
// client, which cancels the connection when it goes, so no message outlives it.
class PushClient::Fetch : public URLConnectionDelegate {
  public:
    explicit Fetch(PushClient& client) : m_client(client) {}
    void didReceiveResponse(URLConnection&, const URLResponse& response) override {
        m_statusCode = response.statusCode;
        m_body.clear();
    }
    void didReceiveData(URLConnection&, const Value::Bytes& data) override {
        m_body.insert(m_body.end(), data.begin(), data.end());
    }
    void connectionDidFinishLoading(URLConnection&) override {
        m_client.fetchDidFinish(m_body, m_statusCode);
    }
    void didFailWithError(URLConnection&, const Error& error) override {
        m_client.fetchDidFail(error.localizedDescription());
    }

  private:
    PushClient& m_client;
    Value::Bytes m_body;
    int m_statusCode = 0;
};

PushClient& PushClient::shared() {
    if (!pushClientSlot())
        pushClientSlot() = std::make_unique<PushClient>();
    return *pushClientSlot();
}

void PushClient::reset() {
    pushClientSlot().reset();
}

PushClient::PushClient() : m_file({}, FileName, "push client file", 0600) {}

PushClient::~PushClient() {
    *m_alive = false;
    m_timer.reset();
    if (m_connection)
        m_connection->cancel();
}

void PushClient::registerForRemoteNotificationTypes(int types) {
    m_registeredTypes = types;
    UIApplication::sharedApplication()->registerForRemoteNotifications();
}

void PushClient::setupWithOption(const Value&) {
    if (m_started)
        return;
    m_started = true;
    m_registrationID = loadOrMakeRegistrationID();
    log("push client started with registration id " + m_registrationID);

    // The platform's client tells of its registration only after start-up has gone on,
    // and the app adds its observers after starting it: post on a later turn.
    std::weak_ptr<bool> alive = m_alive;
    RunLoop::main().post([alive] {
        if (!alive.lock())
            return;
        NotificationCenter::defaultCenter().post(DidRegisterNotification);
        NotificationCenter::defaultCenter().post(DidLoginNotification);
    });

    double interval = Settings::shared().pushFetchInterval();
    if (interval > 0)
        m_timer = Timer::repeating(interval, std::function<void()>([this] { fetchNow(); }));
}

std::string PushClient::loadOrMakeRegistrationID() {
    Value& values = m_file.values();
    auto stored = values.get(RegistrationIDKey).str();
    if (isRegistrationID(stored))
        return *stored;
    std::string id = randomRegistrationID();
    values.set(RegistrationIDKey, Value(id));
    // An id that cannot be kept still serves this run; the next run makes another.
    if (auto error = m_file.save())
        Log::warning("push client: the registration id was not kept: " + error->localizedDescription());
    return id;
}

void PushClient::setLogOFF() {
    m_logEnabled = false;
}

void PushClient::registerDeviceToken(const Value::Bytes& deviceToken) {
    m_deviceToken = deviceToken;
}

void PushClient::handleRemoteNotification(const Value&) {
    ++m_remoteNotificationCount;
}

std::string PushClient::registrationID() const {
    return m_registrationID;
}

void PushClient::resetBadge() {
    m_badge = 0;
}

void PushClient::setBadge(int badge) {
    m_badge = badge;
}

bool PushClient::isFetching() const {
    return m_connection != nullptr;
}

bool PushClient::fetchNow() {
    if (!m_started || m_connection)
        return false;
    URLRequest request(Settings::shared().pushRelayURL() +
                           "/push/messages?regId=" + formURLEncode(m_registrationID),
                       FetchTimeout);
    m_fetch = std::make_shared<Fetch>(*this);
    m_connection = URLConnection::connectionWithRequest(std::move(request), m_fetch);
    return true;
}

void PushClient::fetchDidFinish(const Value::Bytes& body, int statusCode) {
    // Let go of the exchange first: an observer of a message may start the next fetch.
    auto connection = std::move(m_connection);
    auto fetch = std::move(m_fetch);
    if (statusCode != 200) {
        fetchDidFail("the relay answered " + std::to_string(statusCode));
        return;
    }
    std::string text(body.begin(), body.end());
    auto reply = Value::parse(text);
    Value messages = reply ? reply->get("messages") : Value();
    if (!messages.isArray()) {
        fetchDidFail("the relay's answer holds no message list");
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < messages.count(); ++i) {
        Value message = messages.at(i);
        if (!message.isObject())
            continue;
        NotificationCenter::defaultCenter().post(DidReceiveMessageNotification, {}, message);
        // An observer may have reset the client.
        if (!alive.lock())
            return;
    }
}

void PushClient::fetchDidFail(const std::string& reason) {
    m_connection.reset();
    m_fetch.reset();
    log("push client: fetching messages failed: " + reason);
}

void PushClient::log(const std::string& line) const {
    if (m_logEnabled)
        Log::info(line);
}
