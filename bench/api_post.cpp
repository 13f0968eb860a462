// A POST through the request base (form body, envelope, mapping of the answer's rows,
// completion) against the same POST made with a bare libcurl easy handle, both to the
// stand-in server on loopback in the same run. The ratio of the two is printed last.
#include "Api/RQBalanceHistory.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "StandInServer/StandInServer.h"
#include "tests/Support/TestHome.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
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

void BM_PostThroughRQBase(benchmark::State& state) {
    auto& w = world();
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
    (void)w;
}

void BM_PostWithBareCurl(benchmark::State& state) {
    auto& w = world();
    std::string url = w.server->baseURL() + "/api/recharge/history";
    std::string body = "page=1&token=" + w.token;
    CURL* easy = curl_easy_init();
    std::string reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    for (auto _ : state) {
        reply.clear();
        if (curl_easy_perform(easy) != CURLE_OK || reply.empty())
            state.SkipWithError("the transfer failed");
        benchmark::DoNotOptimize(reply.size());
    }
    curl_easy_cleanup(easy);
}

BENCHMARK(BM_PostWithBareCurl)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PostThroughRQBase)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints as usual and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0, bare = 0;
    for (const auto& [name, time] : reporter.times) {
        if (name.rfind("BM_PostThroughRQBase", 0) == 0)
            ours = time;
        else if (name.rfind("BM_PostWithBareCurl", 0) == 0)
            bare = time;
    }
    if (ours > 0 && bare > 0)
        std::printf("RQBase / bare libcurl: %.3f (goal: at most 1.25)\n", ours / bare);
    benchmark::Shutdown();
    return 0;
}
