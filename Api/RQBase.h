#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Util/OVHTTPRequest.h"
#include "Util/OVHTTPRequestDelegate.h"
#include "Util/OVRunningRequest.h"
#include "Util/PropertyTable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RQBase;
class UIImage;

// How a call goes out; the values are those its `rqType` has always held.
enum class RQType : int32_t {
    Post = 0, // a form or multipart body, with the session token
    Get = 1,  // the fields in the URL, no body and no token
};

// Where the answer a request handled came from; the values are those of `dataBackType`.
enum class DataBackType : int32_t {
    Network = 0,
    Cache = 1, // replayed from the response cache
};

// The optional receiver of a request started with a delegate instead of a block.
class RQBaseDelegate {
  public:
    virtual ~RQBaseDelegate() = default;
    virtual void onRQStart(RQBase&) {}
    virtual void onRQComplete(RQBase&, const std::optional<Error>&) {}
};

// RQBase is one call of the application server. A screen makes a fresh object of a
// request class, sets its inputs, starts it with a completion block and reads the
// results from the same object when the block runs.
//
// Contract, all on the main thread:
// - A subclass overrides prepare() (URL, fields, texts, caching; the base's prepare()
//   last) and parse() (typed results from the answer's data, after a success only).
// - The answer's envelope is judged by Envelope; its message is shown through
//   RequestOverlays; a success's data dictionary is mapped onto the request through
//   propertyTable(), which lists data properties only, so an answer can never reach
//   the URL, the cache path, the flags, the delegate or the block.
// - The completion runs exactly once per start: after a success, a server failure or
//   a transport failure. It never runs after a session expiry or after cancel().
// - A started request keeps itself alive until its completion has run (or it is
//   cancelled), so a screen may start it and let go of it.
// - A call counts among those under way from when it starts loading until it ends, and
//   an expiry answer ends the session it started under (see Session).
class RQBase : public OVHTTPRequestDelegate,
               public OVRunningRequest,
               public std::enable_shared_from_this<RQBase> {
  public:
    using CompleteBlock =
        std::function<void(const std::shared_ptr<RQBase>& request, const std::optional<Error>& error,
                           const std::shared_ptr<void>& sender)>;

    RQBase();
    ~RQBase() override;
    RQBase(const RQBase&) = delete;
    RQBase& operator=(const RQBase&) = delete;

    // Starting and stopping.
    void startPostWithBlock(CompleteBlock block, const std::shared_ptr<void>& sender = nullptr);
    void startGetWithBlock(CompleteBlock block, const std::shared_ptr<void>& sender = nullptr);
    int32_t startPostWithDelegate(const std::shared_ptr<RQBaseDelegate>& delegate);
    int32_t startGetWithDelegate(const std::shared_ptr<RQBaseDelegate>& delegate);
    // Stops the call; no completion and no delegate message follows.
    void cancel() override;
    // Forgets the delegate of the delegate variant (the base screen does this before it
    // cancels the requests it lists).
    void dropDelegate() override { delegate.reset(); }

    // Field helpers for prepare(). A null value is sent as the empty text.
    void setValue(const Value& value, const std::string& field);
    void setPostValue(const Value& value, const std::string& field);
    void setImage(const std::shared_ptr<UIImage>& image, const std::string& field);
    // Appends "field=value" (unescaped) to requestUrlStr unless the pair is already in it.
    void setGetValue(const Value& value, const std::string& field);
    // Caches the answer under the URL's path followed by the value, percent-encoded so
    // that no value can name another folder.
    void cacheUnderPathWith(const Value& value);
    // A quiet, cached history list at `path`, searched by an optional keyword that goes
    // out as `field` and also names the cache file.
    void prepareHistory(std::string_view path, const Value& keyword, const std::string& field);

    // The subclass hooks.
    virtual void prepare();
    virtual void parse(const Value& data);
    // The data properties the answer may fill: the paging values here, each class's
    // own declared results in its override.
    virtual const PropertyTable<RQBase>& propertyTable() const;

    // The response cache; nothing in the app reads it back.
    std::optional<std::filesystem::path> cachePath() const;
    bool getCache();
    static std::optional<Value::Bytes> getCache(const std::filesystem::path& path);
    void clearCache();

    // Whether the machine can reach the internet (see Reachability); when it cannot,
    // the network text is shown on the key window and the answer is NO.
    static bool networkIsOK();

    // "<server base address>/api/<path>".
    static std::string apiURL(std::string_view path);

    // Properties.
    int32_t markTag = 0;
    std::string requestUrlStr;
    Value requestParams = Value::object();
    std::vector<std::pair<std::string, std::shared_ptr<UIImage>>> imageParams;
    std::weak_ptr<RQBaseDelegate> delegate;
    std::weak_ptr<void> requestSender;
    CompleteBlock completeBlock;
    bool silent = false;
    bool isNeedCatheHistory = false;
    std::optional<std::string> cachePathLastComponents;
    DataBackType dataBackType = DataBackType::Network;
    bool isRequestSuccess = false;
    int32_t resultcode = -1;
    std::optional<std::string> msg;
    std::optional<std::string> successHudInfo;
    std::optional<std::string> failedHudInfo;
    std::optional<std::string> loadingHudInfo;
    bool isNeedTouchHiddenHud = false;
    RQType rqType = RQType::Post;
    Value data;
    int32_t currentPage = 0;
    int32_t totalPage = 0;
    int32_t rowsPerPage = 0;
    int32_t totalRows = 0;
    int32_t startPage = 0;
    int32_t endPage = 0;
    int32_t visualSize = 0;
    bool lastPage = false;
    bool needPaging = false;
    // The HTTP exchange, made by the first start: rows of an answer mapped into request
    // objects are never started and need none.
    std::shared_ptr<OVHTTPRequest> request;
    bool finished = false;

    // OVHTTPRequestDelegate.
    void requestDidFinishLoading(OVHTTPRequest& exchange, const std::optional<Error>& error) override;
    void requestDidStartLoading(OVHTTPRequest& exchange) override;

    // Handles a decoded answer as if the exchange had delivered it (the cache replay,
    // and the fuzz target, which feeds answers without a network).
    void handleAnswer(const Value::Bytes& body);

  protected:
    // The dictionary's entry under the key, read in place (null when there is none), so
    // that parse() can walk large lists without copying them.
    static const Value::Json& entry(const Value& dictionary, std::string_view key);

    // Whether the call carries the header "isFromAppstore" (the two log-in calls).
    virtual bool sendsAppstoreHeader() const { return false; }
    // Runs once the envelope has been judged, before the completion, on success and on
    // failure alike (not after an expiry). For flags read from a failed answer.
    virtual void didJudgeEnvelope() {}
    // Runs when a started call ends without its completion: a session expiry or cancel().
    virtual void didStopWithoutCompletion() {}

  private:
    OVHTTPRequest& exchange();
    void start(RQType type);
    void failWith(const Error& error);
    void handleEnvelope(const Value& answer);
    void endWithExpiry();
    void complete(const std::optional<Error>& error);
    void endActivity();

    // Held while a call runs, so that the request outlives every owner until its
    // completion has run; dropped by the completion, an expiry or cancel().
    std::shared_ptr<RQBase> m_keepAlive;
    bool m_running = false;
    // Whether this call counts among the ones that keep the activity indicator on.
    bool m_activityCounted = false;
    uint64_t m_sessionEpoch = 0;
};
