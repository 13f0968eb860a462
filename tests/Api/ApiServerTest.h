#pragma once

#include "Api/RQBalance.h"
#include "Api/RQBase.h"
#include "Api/RQLogin.h"
#include "Api/RequestOverlays.h"
#include "Api/ResponseCache.h"
#include "Api/Session.h"
#include "Api/User.h"
#include "Platform/UI/UIApplication.h"
#include "Util/HUDView.h"
#include "tests/Support/RecordingAppDelegate.h"
#include "tests/Support/StandInServerTest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The stand-in server (see StandInServerTest), overlays that record what they are asked
// to show, and an application delegate that records log-outs.
class ApiServerTest : public StandInServerTest {
  protected:
    struct Outcome {
        bool completed = false;
        int completions = 0;
        std::optional<Error> error;
    };

    void SetUp() override {
        StandInServerTest::SetUp();
        RequestOverlays::setPresenter({
            [this](const std::string& text) { messages.push_back(text); },
            [this] { ++dismissAlls; },
            [this] { ++dismissCurrents; },
            [this](const std::string& text) { loadings.push_back(text); },
        });
        appDelegate = std::make_shared<RecordingAppDelegate>();
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        Session::shared().setDelegate(appDelegate);
    }

    void TearDown() override {
        RunLoop::main().runUntil([] { return ResponseCache::pendingWrites() == 0; }, 10);
        StandInServerTest::TearDown();
    }

    // Starts the request and runs the loop until its completion has run (or, failing
    // that, `timeout` seconds pass); the outcome tells whether it ran.
    template <class T>
    Outcome start(const std::shared_ptr<T>& request, RQType type = RQType::Post, double timeout = 10) {
        auto outcome = std::make_shared<Outcome>();
        auto block = [outcome](const std::shared_ptr<RQBase>&, const std::optional<Error>& error,
                               const std::shared_ptr<void>&) {
            outcome->completed = true;
            ++outcome->completions;
            outcome->error = error;
        };
        if (type == RQType::Get)
            request->startGetWithBlock(block);
        else
            request->startPostWithBlock(block);
        RunLoop::main().runUntil([&] { return outcome->completed; }, timeout);
        return *outcome;
    }

    // Logs the demo account in through the log-in request.
    void logIn() {
        auto login = std::make_shared<RQLogin>();
        auto demo = server->demoAccount();
        login->phoneNo = demo.phoneNo;
        login->password = demo.password;
        auto outcome = start(login);
        ASSERT_TRUE(outcome.completed);
        ASSERT_TRUE(login->isRequestSuccess) << login->msg.value_or("");
        ASSERT_TRUE(User::isNeedAutoLogin());
        messages.clear();
    }

    // The last request that reached the path, which must exist.
    ReceivedRequest received(const std::string& path) {
        auto last = server->lastReceived(path);
        EXPECT_TRUE(last) << "nothing arrived for " << path;
        return last ? *last : ReceivedRequest{};
    }

    static StandInFault fault(StandInFault::Kind kind, std::string body = {},
                              std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        StandInFault result;
        result.kind = kind;
        result.body = std::move(body);
        result.delay = delay;
        return result;
    }

    // The names of the fields as sent, in order.
    static std::vector<std::string> names(const StandInFields& fields) {
        std::vector<std::string> result;
        for (const auto& [name, value] : fields)
            result.push_back(name);
        return result;
    }

    std::shared_ptr<RecordingAppDelegate> appDelegate;
    std::vector<std::string> messages;
    std::vector<std::string> loadings;
    int dismissAlls = 0;
    int dismissCurrents = 0;
};
