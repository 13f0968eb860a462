// The stand-in server's memory under large requests: 40 requests of 15 MB each with
// recording on, then a clear. Reports the resident size before, at the peak and after
// the clear (MB); after the clear it should be back within a few MB of the start.
#include "StandInServer/StandInServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void LargeRequestsThenClear(benchmark::State& state) {
    for (auto _ : state) {
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        StandInServer server(options);
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(60);
        double before = residentMegabytes(), peak = before;
        {
            std::string body = "mark=" + std::string(15 * 1024 * 1024, 'x');
            for (int i = 0; i < 40; ++i) {
                client.Post("/api/version/checkNew", body, "application/x-www-form-urlencoded");
                peak = std::max(peak, residentMegabytes());
            }
        }
        server.clearReceived();
        double after = residentMegabytes();
        state.counters["before_MB"] = before;
        state.counters["peak_MB"] = peak;
        state.counters["after_clear_MB"] = after;
    }
}
BENCHMARK(LargeRequestsThenClear)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
