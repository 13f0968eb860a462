// The app binary started with a bad settings file: it stops before any window or request,
// with one line that names the file and the key, and a non-zero exit status.
#include "StandInServer/StandInServer.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

TEST(AppStart, ABadSettingsFileStopsTheAppWithOneLineNamingTheFileAndTheKey) {
    TestHome home;
    StandInOptions options;
    options.console = [](const std::string&) {};
    std::atomic<int> requests{0};
    options.requestReceived = [&](const ReceivedRequest&) { ++requests; };
    StandInServer server(options);
    // Each file points the app at the server, so a request the app should not make
    // would arrive there.
    const std::string address = "\"serverBaseURL\": \"" + server.baseURL() + "\"";
    struct Case {
        std::string name;
        std::string contents;
        std::string key; // empty: the file as a whole is bad
    };
    for (const Case& c : {
             Case{"unknown-key", "{" + address + ", \"serverBaseUrl\": \"http://127.0.0.1:1\"}", "serverBaseUrl"},
             Case{"bad-value", "{" + address + ", \"pushFetchInterval\": \"soon\"}", "pushFetchInterval"},
             Case{"not-json", "{" + address + ",", ""},
         }) {
        SCOPED_TRACE(c.name);
        auto file = home.writeFile("settings-" + c.name + ".json", c.contents);
        setenv("KORVANE_SETTINGS", file.c_str(), 1);
        auto tour = home.root() / ("tour-" + c.name);
        auto result = ChildProcess::run(
            {KORVANE_APP_BINARY, "--headless", "--tour", tour.string(), "--tour-steps", "1"}, 120, true);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_NE(result.errors.find("\"" + file.string() + "\""), std::string::npos) << result.errors;
        if (!c.key.empty()) {
            EXPECT_NE(result.errors.find("key \"" + c.key + "\""), std::string::npos) << result.errors;
        }
        EXPECT_FALSE(std::filesystem::exists(tour) && !std::filesystem::is_empty(tour)) << "nothing was drawn";
        EXPECT_EQ(requests.load(), 0) << "no request went out";
    }
}
