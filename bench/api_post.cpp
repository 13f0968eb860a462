// A POST through the request base (form body, envelope, mapping of the answer's rows,
// completion) against the same POST made with a bare libcurl easy handle, both to the
// stand-in server on loopback in the same run; its floor decodes the answer with the same
// decoder. The ratios are printed last, from the medians when the benchmarks are
// repeated, both by real time and by the time the client's thread spent on the
// processor: the server's threads run in the same process, on the same core when the
// benchmark is pinned to one, and their share of the real time is the same on both
// sides. Run both sides interleaved, on one core:
//   bench_api_post --benchmark_enable_random_interleaving=true --benchmark_repetitions=25
// Many short repetitions rather than a few long ones: a shared machine's speed moves in
// phases of tens of seconds, and the finer the interleaving, the more evenly those phases
// fall on both sides of a ratio. Each ratio is also given from calls that ran side by
// side (each call against the other side's call nearest in time), which a phase that
// lands on more of one side's repetitions than the other's does not move.
#include "Api/RQBalanceHistory.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "StandInServer/StandInServer.h"
#include "Util/OVHTTPRequest.h"
#include "bench/MedianReporter.h"
#include "bench/PairedTimes.h"
#include "tests/Support/TestHome.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

struct World {
    TestHome home;
    std::unique_ptr<StandInServer> server;
    std::string token;

    World() {
        StandInOptions options;
        options.console = [](const std::string&) {};
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        auto login = std::make_shared<RQLogin>();
        auto demo = server->demoAccount();
        login->phoneNo = demo.phoneNo;
        login->password = demo.password;
        bool done = false;
        login->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                      const std::shared_ptr<void>&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
        token = User::currentUser() ? User::currentUser()->tokenText() : std::string();
    }
};

World& world() {
    static World instance;
    return instance;
}

size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// One easy handle that posts the page request again and again on one connection.
class BarePost {
  public:
    explicit BarePost(const World& w)
        : m_url(w.server->baseURL() + "/api/recharge/history"), m_body("page=1&token=" + w.token),
          m_easy(curl_easy_init()) {
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
        // As the app's transfers do: no signal handlers are touched around each call.
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.c_str());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_reply);
    }
    ~BarePost() { curl_easy_cleanup(m_easy); }
    BarePost(const BarePost&) = delete;
    BarePost& operator=(const BarePost&) = delete;

    // The answer's body, or nothing when the transfer failed.
    const std::string* perform() {
        m_reply.clear();
        return curl_easy_perform(m_easy) == CURLE_OK && !m_reply.empty() ? &m_reply : nullptr;
    }

  private:
    std::string m_url;
    std::string m_body;
    std::string m_reply;
    CURL* m_easy;
};

void BM_PostThroughRQBase(benchmark::State& state) {
    world();
    PairedTimes::Call call(state, __func__);
    for (auto _ : state) {
        auto request = std::make_shared<RQBalanceHistory>();
        request->page = 1;
        bool done = false;
        request->startPostWithBlock([&](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                        const std::shared_ptr<void>&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
        if (!request->isRequestSuccess || request->list.empty())
            state.SkipWithError("the call failed");
        benchmark::DoNotOptimize(request->list.size());
    }
}

// The bare POST again and again, each answer handed to read(), which says whether it
// could read it.
template <class Read> void postBare(benchmark::State& state, const char* name, Read read) {
    BarePost post(world());
    PairedTimes::Call call(state, name);
    for (auto _ : state) {
        const std::string* reply = post.perform();
        if (!reply)
            state.SkipWithError("the transfer failed");
        else if (!read(*reply))
            state.SkipWithError("the answer is not JSON");
    }
}

void BM_PostWithBareCurl(benchmark::State& state) {
    postBare(state, __func__, [](const std::string& reply) {
        benchmark::DoNotOptimize(reply.data());
        return true;
    });
}

// The floor: the same transfer with the answer decoded by the decoder ours uses
// (Value::parse), the decoded tree freed each time as ours is; and, where the difference
// goes, the same POST through the HTTP exchange alone (run loop and multi interface, no
// envelope).
void BM_PostWithBareCurlAndValueDecode(benchmark::State& state) {
    postBare(state, __func__, [](const std::string& reply) {
        auto value = Value::parse(reply);
        benchmark::DoNotOptimize(value);
        return value.has_value();
    });
}

class Finish : public OVHTTPRequestDelegate {
  public:
    void requestDidFinishLoading(OVHTTPRequest&, const std::optional<Error>& error) override {
        done = true;
        failed = error.has_value();
    }
    bool done = false;
    bool failed = false;
};

void BM_PostThroughExchange(benchmark::State& state) {
    auto& w = world();
    Value fields = Value::object();
    fields.set("page", "1");
    fields.set("token", w.token);
    PairedTimes::Call call(state, __func__);
    for (auto _ : state) {
        auto finish = std::make_shared<Finish>();
        auto exchange = OVHTTPRequest::create(finish);
        exchange->setURL(w.server->baseURL() + "/api/recharge/history");
        exchange->addParam(fields, "params");
        exchange->setPostMethod(true);
        exchange->start();
        RunLoop::main().runUntil([&] { return finish->done; }, 10);
        if (finish->failed)
            state.SkipWithError("the transfer failed");
    }
}

BENCHMARK(BM_PostWithBareCurl)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PostWithBareCurlAndValueDecode)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PostThroughExchange)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PostThroughRQBase)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithRatios(argc, argv, [](const MedianReporter& reporter) {
        // The floor: the same transfer with the answer decoded by the same decoder.
        reporter.printRatio("RQBase / bare libcurl with the answer decoded as ours is", "BM_PostThroughRQBase",
                            "BM_PostWithBareCurlAndValueDecode", 1.10);
        reporter.printRatio("the same by the client thread's CPU time", "BM_PostThroughRQBase",
                            "BM_PostWithBareCurlAndValueDecode", 1.30, true);
        reporter.printRatio("RQBase / bare libcurl", "BM_PostThroughRQBase", "BM_PostWithBareCurl");
        reporter.printRatio("the same by the client thread's CPU time", "BM_PostThroughRQBase",
                            "BM_PostWithBareCurl", 0, true);
        reporter.printRatio("the HTTP exchange alone / bare libcurl", "BM_PostThroughExchange",
                            "BM_PostWithBareCurl");
    });
}
