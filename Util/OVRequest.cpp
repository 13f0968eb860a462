/*
 * Puts a layer of parameters, queueing and completion around one OVHTTPRequest that decodes JSON.
 * start() only hands the request to the shared OVRequestManager; startRequest() builds and
 * launches the exchange, while startSync() does so without the manager and runs the main run loop
 * until the load ends. Both ways end in requestDidFinishLoading(), which parses, cancels and then
 * reports. The object must be owned by a shared_ptr, as starting and finishing call
 * shared_from_this().
 */
#include "Util/OVRequest.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Net/URLEncoding.h"
#include "Util/OVRequestManager.h"

namespace {

bool isPlain(const Value& value) {
    return value.isString() || value.isNumber();
}

} // namespace

std::shared_ptr<OVRequest> OVRequest::create() {
    return std::make_shared<OVRequest>();
}

std::shared_ptr<OVRequest> OVRequest::create(std::string url) {
    auto request = create();
    request->setUrl(std::move(url));
    return request;
}

OVRequest::OVRequest() : m_request(OVHTTPRequest::create()) {
    m_request->setParseJson(true);
}

// A running connection keeps the inner exchange alive, so it would go on loading after this object
// is gone unless stopped here.
OVRequest::~OVRequest() {
    m_request->setDelegate({});
    m_request->cancel();
}

void OVRequest::setParam(const Value& value, const std::string& field) {
    // Null becomes an empty text, so the field is still sent; OVHTTPRequest::addParam() would drop
    // it.
    m_params.set(field, value.isNull() ? Value("") : value);
}

void OVRequest::setGetParam(const Value& value, const std::string& field) {
    // A value that is neither a string nor a number is written as an empty text.
    std::string text = isPlain(value) ? value.description() : "";
    std::string pair;
    appendFormPair(pair, field, text);
    if (m_url.find(pair) != std::string::npos)
        return;
    m_url += (m_url.find('?') == std::string::npos ? "?" : "&") + pair;
}

void OVRequest::addParams(const Value& params) {
    for (const auto& item : params.json().items())
        setParam(Value(item.value()), item.key());
}

void OVRequest::buildup() {
    prepare();
    m_request->setURL(m_url);
    m_request->setPostMethod(m_postMethod);
    for (const auto& item : m_params.json().items()) {
        Value value(item.value());
        if (isPlain(value) || value.isBytes())
            m_request->addParam(value, item.key());
    }
    Value form = Value::object();
    for (const auto& item : m_params.json().items()) {
        // Lists and dictionaries are copied too; in a form POST a dictionary's entries are then
        // written out as pairs of their own.
        m_request->requestFields().set(item.key(), Value(item.value()));
        if (isPlain(Value(item.value())))
            form.set(item.key(), Value(item.value()));
    }
    // A form body is made of dictionary fields only, so the plain parameters of a POST
    // travel as one more dictionary, under a name no caller can give.
    if (m_postMethod && form.count() > 0)
        m_request->requestFields().set("", form);
}

void OVRequest::start() {
    OVRequestManager::shared().beginRequest(shared_from_this());
}

int32_t OVRequest::startGetWithDelegate(std::weak_ptr<OVRequestDelegate> delegate) {
    m_postMethod = false;
    m_delegate = std::move(delegate);
    start();
    return m_mark;
}

int32_t OVRequest::startPostWithDelegate(std::weak_ptr<OVRequestDelegate> delegate) {
    m_postMethod = true;
    m_delegate = std::move(delegate);
    start();
    return m_mark;
}

void OVRequest::startGetWithBlock(CompleteBlock block) {
    m_postMethod = false;
    startWithBlock(std::move(block));
}

void OVRequest::startPostWithBlock(CompleteBlock block) {
    m_postMethod = true;
    startWithBlock(std::move(block));
}

void OVRequest::startWithBlock(CompleteBlock block) {
    m_completeBlock = std::move(block);
    start();
}

void OVRequest::startExchange() {
    // Set at every start because cancel(), which also runs at each finish, clears it. The weak
    // reference avoids an ownership cycle with m_request.
    m_request->setDelegate(weak_from_this());
    m_request->start();
}

void OVRequest::startRequest() {
    // buildup() calls prepare() again, so its work has to bear being repeated within one start.
    prepare();
    m_isLoading = true;
    buildup();
    startExchange();
}

void OVRequest::startSync() {
    // Keeps the object alive while the run loop executes callbacks that may drop its last owner.
    auto self = shared_from_this();
    buildup();
    // Loading before the exchange starts, so an end that comes at once is not undone.
    m_isLoading = true;
    startExchange();
    // Waits again if runUntil() returns while the load is still going on. cancel() also clears the
    // flag and so ends the wait.
    while (m_isLoading)
        RunLoop::main().runUntil([this] { return !m_isLoading; }, 3600.0);
}

void OVRequest::startSyncGet() {
    m_postMethod = false;
    startSync();
}

void OVRequest::startSyncPost() {
    m_postMethod = true;
    startSync();
}

void OVRequest::cancel() {
    // Guards against endRequest() releasing the last reference midway. Locking the weak pointer
    // gives null where shared_from_this() would throw, for an object without a shared owner.
    auto self = weak_from_this().lock();
    m_isLoading = false;
    m_delegate.reset();
    m_completeBlock = nullptr;
    m_request->setDelegate({});
    m_request->cancel();
    OVRequestManager::shared().endRequest(*this);
}

void OVRequest::requestDidStartLoading(OVHTTPRequest&) {
    if (auto delegate = m_delegate.lock())
        delegate->onRequestStart(*this);
}

void OVRequest::requestDoesPostProgressUpdate(OVHTTPRequest& request) {
    if (auto delegate = m_delegate.lock())
        delegate->onRequestPostProgressUpdate(*this, request.progress());
}

void OVRequest::requestDidFinishLoading(OVHTTPRequest& request, const std::optional<Error>& error) {
    auto self = shared_from_this();
    const Value& result = request.result();
    // A failed exchange has a null result and a reply that is not JSON decodes to null, so neither
    // reaches parse().
    if (result.isObject() || result.isArray())
        parse(result);
    // The request ends before it reports: it leaves the queue and lets go of its
    // delegate and block, so a completion that starts it again keeps what it sets.
    auto delegate = m_delegate.lock();
    // Both have to be taken out before cancel(), which clears them.
    auto block = std::move(m_completeBlock);
    cancel();
    // A delegate that returns true has dealt with the completion, and the block is then not run.
    if (delegate && delegate->onRequestComplete(*this, error))
        return;
    if (block)
        block(*this, error);
}
