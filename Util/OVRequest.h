#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Util/OVHTTPRequest.h"
#include "Util/OVRequestDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// OVRequest is a general request meant for subclasses, which fill prepare() and
// parse(). It owns one OVHTTPRequest (with JSON decoding on), collects parameters,
// builds the exchange, and reports its end to a delegate or a completion block.
// start() hands it to OVRequestManager, which runs at most five at once and holds each
// queued request until it ends; startSync() runs it at once, outside the queue, and
// returns when it has ended.
//
// At the end the request leaves the queue first and then reports, so a completion may
// start the same request again with a new block. Plain parameters of a POST go out as
// its form body. Main thread only.
class OVRequest : public OVHTTPRequestDelegate, public std::enable_shared_from_this<OVRequest> {
  public:
    using CompleteBlock = std::function<void(OVRequest& request, const std::optional<Error>& error)>;

    // `init`. Subclasses are made with std::make_shared as well.
    static std::shared_ptr<OVRequest> create();
    // `initWithUrl:`.
    static std::shared_ptr<OVRequest> create(std::string url);
    OVRequest();
    ~OVRequest() override;
    OVRequest(const OVRequest&) = delete;
    OVRequest& operator=(const OVRequest&) = delete;

    int32_t mark() const { return m_mark; }
    void setMark(int32_t mark) { m_mark = mark; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    bool postMethod() const { return m_postMethod; }
    void setPostMethod(bool postMethod) { m_postMethod = postMethod; }
    bool isLoading() const { return m_isLoading; }
    Value& params() { return m_params; }
    const Value& params() const { return m_params; }
    std::shared_ptr<OVRequestDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OVRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    void setCompleteBlock(CompleteBlock block) { m_completeBlock = std::move(block); }
    // For subclasses; never set here.
    int32_t errcode() const { return m_errcode; }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    bool success() const { return m_success; }
    void setSuccess(bool success) { m_success = success; }
    Value& dataList() { return m_dataList; }
    const std::shared_ptr<OVHTTPRequest>& request() const { return m_request; }

    // Stores the value; null is stored as the empty text.
    void setParam(const Value& value, const std::string& field);
    // Appends the encoded pair name=value to the URL's query, once.
    void setGetParam(const Value& value, const std::string& field);
    void addParams(const Value& params);

    virtual void prepare() {}
    virtual void parse(const Value& /*result*/) {}
    void buildup();

    void start();
    int32_t startGetWithDelegate(std::weak_ptr<OVRequestDelegate> delegate);
    int32_t startPostWithDelegate(std::weak_ptr<OVRequestDelegate> delegate);
    void startGetWithBlock(CompleteBlock block);
    void startPostWithBlock(CompleteBlock block);
    void startWithBlock(CompleteBlock block);
    // Run the request on the main thread's loop until it has ended.
    void startSync();
    void startSyncGet();
    void startSyncPost();
    // The real start, used by the manager: prepare, loading, build, start the exchange.
    void startRequest();
    void realStart() { startRequest(); }
    void cancel();

    // OVHTTPRequestDelegate
    void requestDidFinishLoading(OVHTTPRequest& request, const std::optional<Error>& error) override;
    void requestDidStartLoading(OVHTTPRequest& request) override;
    void requestDoesPostProgressUpdate(OVHTTPRequest& request) override;

  protected:
    int32_t m_errcode = 0;

  private:
    void startExchange();

    int32_t m_mark = 0;
    std::string m_title;
    std::string m_url;
    bool m_postMethod = false;
    bool m_isLoading = false;
    Value m_params = Value::object();
    std::weak_ptr<OVRequestDelegate> m_delegate;
    CompleteBlock m_completeBlock;
    std::string m_message;
    bool m_success = false;
    Value m_dataList = Value::array();
    std::shared_ptr<OVHTTPRequest> m_request;
};
