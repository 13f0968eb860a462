/*
 * Runs one server call from start to completion. start() resets the verdict, lets prepare() fill
 * the exchange and then sends it; the answer comes back through requestDidFinishLoading() to
 * handleAnswer(), which judges it, shows its message, maps and parses the data and ends in
 * complete(). Transport errors and unreadable bodies take failWith() to the same end, while expiry
 * and cancel() leave without a completion. m_running marks the call as live, and m_keepAlive owns
 * the object for that time. A cache replay enters at handleAnswer().
 */
#include "Api/RQBase.h"

#include "Api/Envelope.h"
#include "Api/RequestOverlays.h"
#include "Api/ResponseCache.h"
#include "Api/Session.h"
#include "Api/User.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/Settings.h"
#include "Platform/Net/HTTPCookieStorage.h"
#include "Platform/Net/Reachability.h"
#include "Platform/Net/URLEncoding.h"

#include <filesystem>

namespace {

std::string textOf(const Value& value) {
    if (auto text = value.str())
        return *text;
    return value.isNull() ? std::string() : value.description();
}

} // namespace

RQBase::RQBase() = default;

// Made on first use. JSON parsing is switched off because handleAnswer() needs the raw bytes, both
// to decode them and to write them to the cache.
OVHTTPRequest& RQBase::exchange() {
    if (!request) {
        request = std::make_shared<OVHTTPRequest>();
        request->setParseJson(false);
    }
    return *request;
}

RQBase::~RQBase() {
    // Gives back the count taken in requestDidStartLoading(), if it is still held.
    endActivity();
    // A request freed while its call runs must not be called back any more.
    if (request) {
        request->setDelegate({});
        request->cancel();
    }
}

std::string RQBase::apiURL(std::string_view path) {
    std::string base = Settings::shared().serverBaseURL();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/api/" + std::string(path);
}

void RQBase::startPostWithBlock(CompleteBlock block, const std::shared_ptr<void>& sender) {
    completeBlock = std::move(block);
    requestSender = sender;
    start(RQType::Post);
}

void RQBase::startGetWithBlock(CompleteBlock block, const std::shared_ptr<void>& sender) {
    completeBlock = std::move(block);
    requestSender = sender;
    start(RQType::Get);
}

int32_t RQBase::startPostWithDelegate(const std::shared_ptr<RQBaseDelegate>& newDelegate) {
    // The mark is drawn once and kept, so later starts of the same object return the same number.
    if (markTag == 0)
        markTag = OVHTTPRequest::nextMark();
    delegate = newDelegate;
    start(RQType::Post);
    return markTag;
}

int32_t RQBase::startGetWithDelegate(const std::shared_ptr<RQBaseDelegate>& newDelegate) {
    if (markTag == 0)
        markTag = OVHTTPRequest::nextMark();
    delegate = newDelegate;
    start(RQType::Get);
    return markTag;
}

// The object must be owned by a shared_ptr, because shared_from_this() throws otherwise. Results
// parsed from an earlier answer are not cleared here.
void RQBase::start(RQType type) {
    rqType = type;
    if (m_running) {
        // One exchange runs one connection at a time: a new start replaces the call
        // that is still running, which then ends without its completion.
        exchange().setDelegate({});
        exchange().cancel();
        m_running = false;
        endActivity();
    }
    resultcode = -1;
    msg.reset();
    finished = false;
    prepare();
    // A request's prepare() may change rqType (to leave the token out), not the method.
    exchange().setPostMethod(type == RQType::Post);
    // Kept alive on purpose until the completion has run or the call is cancelled, so
    // that a screen may start a request and let go of it.
    m_keepAlive = shared_from_this();
    m_running = true;
    // Noted before the call goes out, so that an expiry answer arriving after a new log-in still
    // names the session the call began under.
    m_sessionEpoch = Session::shared().endedSessions();
    exchange().setDelegate(weak_from_this());
    exchange().start();
}

void RQBase::cancel() {
    if (request) {
        request->setDelegate({});
        request->cancel();
    }
    // An idle request stops here, so didStopWithoutCompletion() runs only for a call that was
    // under way.
    if (!m_running)
        return;
    m_running = false;
    endActivity();
    didStopWithoutCompletion();
    // Released last: the request may be freed right here when nothing else holds it.
    auto keep = std::move(m_keepAlive);
}

void RQBase::setValue(const Value& value, const std::string& field) {
    setPostValue(value, field);
}

void RQBase::setPostValue(const Value& value, const std::string& field) {
    requestParams.set(field, textOf(value));
}

// One image per field: a second one replaces the first in place, and a null image leaves an
// earlier one standing.
void RQBase::setImage(const std::shared_ptr<UIImage>& image, const std::string& field) {
    if (!image)
        return;
    for (auto& entry : imageParams) {
        if (entry.first == field) {
            entry.second = image;
            return;
        }
    }
    imageParams.emplace_back(field, image);
}

void RQBase::setGetValue(const Value& value, const std::string& field) {
    // Encoded like every other query pair, so a "&" or "=" typed by the user stays
    // part of the value instead of adding fields of its own.
    std::string pair;
    appendFormPair(pair, field, textOf(value));
    if (requestUrlStr.find(pair) != std::string::npos)
        return;
    // The first pair adds both marks: "list" becomes "list?&page=1", and a second pair makes it
    // "list?&page=1&size=20".
    if (requestUrlStr.find('?') == std::string::npos)
        requestUrlStr += "?";
    requestUrlStr += "&" + pair;
}

// Reads requestUrlStr, so the address has to be set before this is called.
void RQBase::cacheUnderPathWith(const Value& value) {
    cachePathLastComponents =
        ResponseCache::urlPath(requestUrlStr) + ResponseCache::percentEncode(textOf(value));
}

void RQBase::prepareHistory(std::string_view path, const Value& keyword, const std::string& field) {
    requestUrlStr = apiURL(path);
    isNeedCatheHistory = true;
    // Without a keyword no field is set here and the cache name is left to the URL's path.
    if (!keyword.isNull()) {
        setValue(keyword, field);
        cacheUnderPathWith(keyword);
    }
    successHudInfo = "";
}

void RQBase::prepare() {
    auto& request = exchange();
    // The address is copied to the exchange at this point, which is why an override calls the base
    // last: a later setGetValue() would not reach this call.
    request.setURL(requestUrlStr);
    if (sendsAppstoreHeader())
        request.addValue("1", "isFromAppstore");
    if (rqType == RQType::Post) {
        std::string token = User::currentTokenText();
        if (!token.empty()) {
            requestParams.set("token", token);
        } else {
            // A reused request must not send the token of a user who has since left.
            requestParams.remove("token");
            request.removeField("token");
        }
        // With images each field is added on its own beside them; without, all the fields travel
        // as one value named "params".
        if (!imageParams.empty()) {
            for (const auto& [field, image] : imageParams)
                request.addPostImage(image, field);
            for (const auto& field : requestParams.keys())
                request.addParam(requestParams.get(field), field);
        } else {
            request.addParam(requestParams, "params");
        }
    }
    // No call ever carries a cookie.
    HTTPCookieStorage::shared().deleteAllCookies();
}

void RQBase::parse(const Value&) {}

// Gives a reference into the dictionary, valid only while that dictionary lives and is unchanged.
// A missing key or a value that is no object gives the shared null instead, so the result can be
// read without a check.
const Value::Json& RQBase::entry(const Value& dictionary, std::string_view key) {
    static const Value::Json null;
    const Value::Json& json = dictionary.json();
    if (!json.is_object())
        return null;
    auto found = json.find(key);
    return found == json.end() ? null : *found;
}

const PropertyTable<RQBase>& RQBase::propertyTable() const {
    static const PropertyTable<RQBase> table{
        {"currentPage", &RQBase::currentPage}, {"totalPage", &RQBase::totalPage},
        {"rowsPerPage", &RQBase::rowsPerPage}, {"totalRows", &RQBase::totalRows},
        {"startPage", &RQBase::startPage},     {"endPage", &RQBase::endPage},
        {"visualSize", &RQBase::visualSize},   {"lastPage", &RQBase::lastPage},
        {"needPaging", &RQBase::needPaging},
    };
    return table;
}

void RQBase::requestDidStartLoading(OVHTTPRequest&) {
    // The flag keeps a repeated start message from counting the call twice; endActivity() clears
    // it.
    if (!m_activityCounted) {
        m_activityCounted = true;
        Session::shared().callStarted();
    }
    if (auto receiver = delegate.lock())
        receiver->onRQStart(*this);
}

void RQBase::requestDidFinishLoading(OVHTTPRequest& exchange, const std::optional<Error>& error) {
    // Held for the length of the callback: the completion may drop the last owner.
    auto self = shared_from_this();
    // A message that comes after a cancel or an expiry finds the call no longer running and is
    // dropped.
    if (!m_running)
        return;
    endActivity();
    if (error) {
        failWith(*error);
        return;
    }
    dataBackType = DataBackType::Network;
    // A missing body is handled as an empty one, which is not JSON and so ends as a failure.
    static const Value::Bytes nothing;
    const auto& body = exchange.data();
    handleAnswer(body ? *body : nothing);
}

void RQBase::handleAnswer(const Value::Bytes& body) {
    auto answer = Envelope::decode(body);
    if (!answer) {
        Error bad(Error::GeneralDomain, -1);
        bad.userInfo.set("error", Envelope::BadJsonText);
        failWith(bad);
        return;
    }
    Envelope envelope = Envelope::judge(std::move(*answer), successHudInfo, failedHudInfo);
    switch (envelope.kind) {
    // An array has no code or message to take over and skips the property table; parse() gets it
    // whole.
    case Envelope::Kind::Array:
        parse(envelope.data);
        complete(std::nullopt);
        return;
    case Envelope::Kind::Expired:
        resultcode = envelope.code;
        msg = envelope.msg;
        endWithExpiry();
        return;
    case Envelope::Kind::Success:
    case Envelope::Kind::Failure:
        break;
    }

    resultcode = envelope.code;
    msg = envelope.msg;
    isRequestSuccess = envelope.kind == Envelope::Kind::Success;
    didJudgeEnvelope();
    RequestOverlays::showMessage(envelope.notice.value_or(std::string()));
    if (isRequestSuccess && envelope.hasData) {
        // An answer replayed from the cache is not written back to it.
        if (envelope.worthCaching && isNeedCatheHistory && dataBackType == DataBackType::Network) {
            if (auto path = cachePath())
                ResponseCache::writeInBackground(*path, body);
        }
        if (envelope.data.isObject() || envelope.data.isArray()) {
            // Kept on the request, which maps and parses it from there.
            data = std::move(envelope.data);
            // Mapping comes first, so parse() can build on or overrule the mapped values.
            propertyTable().apply(*this, data);
            parse(data);
        } else {
            // Null or a plain value maps nothing but still reaches parse(), so an override has to
            // cope with data that is no object, as RQBalance does.
            parse(envelope.data);
        }
    }
    complete(std::nullopt);
}

// The call is marked as ended before the session is, so a cancel() that reaches this request from
// expire() does not run the hook again. `keep` holds the object until the method returns.
void RQBase::endWithExpiry() {
    m_running = false;
    finished = true;
    didStopWithoutCompletion();
    auto keep = std::move(m_keepAlive);
    Session::shared().expire(m_sessionEpoch);
}

void RQBase::endActivity() {
    if (!m_activityCounted)
        return;
    m_activityCounted = false;
    Session::shared().callEnded();
}

void RQBase::failWith(const Error& error) {
    // `silent` mutes only this notice; the server's own messages are governed by the two texts.
    if (!silent)
        RequestOverlays::showMessage(Envelope::NetworkFailureNotice);
    isRequestSuccess = false;
    complete(error);
}

// All state is settled before the receiver is told, so a callback may start the same request
// again, as RQBalance does; that start then sets its own m_keepAlive and block. `self` keeps the
// object alive through the callback.
void RQBase::complete(const std::optional<Error>& error) {
    m_running = false;
    finished = true;
    auto self = shared_from_this();
    m_keepAlive.reset();
    // The block is let go once it has run, so that a block holding the request (or
    // the screen) does not keep it alive for ever.
    auto block = std::move(completeBlock);
    completeBlock = nullptr;
    // A living delegate takes precedence, and a block that was also set is dropped without being
    // run.
    if (auto receiver = delegate.lock()) {
        receiver->onRQComplete(*this, error);
    } else if (block) {
        block(self, error, requestSender.lock());
    }
}

// The user's id goes into the path, so users do not read each other's answers; with nobody logged
// in it is empty.
std::optional<std::filesystem::path> RQBase::cachePath() const {
    std::string components =
        cachePathLastComponents ? *cachePathLastComponents : ResponseCache::urlPath(requestUrlStr);
    auto user = User::currentUser();
    return ResponseCache::filePath(Paths::cachesDirectory(), components,
                                   user ? user->idText() : std::string());
}

// Tells whether a replay took place. The bytes are decoded once beforehand, so that a damaged file
// answers false instead of running the completion with an error.
bool RQBase::getCache() {
    if (!isNeedCatheHistory)
        return false;
    auto path = cachePath();
    auto bytes = path ? getCache(*path) : std::nullopt;
    if (!bytes || !Envelope::decode(*bytes))
        return false;
    // Set before the replay, because handleAnswer() reads it when it decides about writing the
    // cache.
    dataBackType = DataBackType::Cache;
    handleAnswer(*bytes);
    return true;
}

std::optional<Value::Bytes> RQBase::getCache(const std::filesystem::path& path) {
    return ResponseCache::read(path);
}

void RQBase::clearCache() {
    if (auto path = cachePath()) {
        // With an error code remove() does not throw when the file cannot be deleted, and a file
        // that is absent is no error.
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
}

bool RQBase::networkIsOK() {
    if (Reachability::isReachable())
        return true;
    RequestOverlays::showMessage(Envelope::NetworkFailureNotice);
    return false;
}
