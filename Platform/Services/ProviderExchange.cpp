/*
 * Encodes name and value pairs as a form body, posts it and boils the reply down to one JSON
 * object or nothing. post() hands the connection a Collector, which gathers status and body;
 * success and failure both lead to finish(), where the block is called.
 */
#include "Platform/Services/ProviderExchange.h"

#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLEncoding.h"

namespace {

// Collects one reply; the connection keeps it alive until the end is delivered.
class Collector : public URLConnectionDelegate {
  public:
    explicit Collector(ProviderExchange::Block block) : m_block(std::move(block)) {}

    void didReceiveResponse(URLConnection&, const URLResponse& response) override {
        m_status = response.statusCode;
        m_body.clear();
    }
    void didReceiveData(URLConnection&, const Value::Bytes& data) override {
        m_body.insert(m_body.end(), data.begin(), data.end());
    }
    void connectionDidFinishLoading(URLConnection&) override {
        std::optional<Value> answer;
        if (m_status == 200) {
            auto parsed = Value::parse(std::string(m_body.begin(), m_body.end()));
            if (parsed && parsed->isObject())
                answer = std::move(parsed);
        }
        finish(answer);
    }
    void didFailWithError(URLConnection&, const Error&) override { finish(std::nullopt); }

  private:
    void finish(const std::optional<Value>& answer) {
        // The member is set to null because a moved-from std::function has no certain state. The
        // block thus runs once at most, and its captures go when finish() returns.
        auto block = std::move(m_block);
        m_block = nullptr;
        if (block)
            block(answer);
    }

    ProviderExchange::Block m_block;
    int m_status = 0;
    Value::Bytes m_body;
};

} // namespace

void ProviderExchange::post(const std::string& url, const Fields& fields, Block block) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // After one pair the body holds at least "=", so an empty body means the first pair.
        if (!body.empty())
            body += "&";
        appendFormPair(body, name, value);
    }
    URLRequest request(url, Timeout);
    request.httpMethod = "POST";
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    request.httpBody.assign(body.begin(), body.end());
    auto collector = std::make_shared<Collector>(std::move(block));
    // The connection takes its own hold on the collector before this returns, so the local one may
    // go.
    URLConnection::connectionWithRequest(std::move(request), collector);
}
