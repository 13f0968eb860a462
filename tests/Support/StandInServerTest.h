#pragma once

#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "StandInServer/StandInServer.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The one way a test starts the stand-in server: a test home, then the server on a
// loopback port with the app's server and push relay addresses pointing at it, recording
// what arrives. Every request the server receives wakes the main run loop, so waitFor
// sees a change on the server's side (a request recorded, a held request) as soon as it
// happens, with no polling timer. A subclass that needs other options (a payment
// provider, say) changes them in configure(), before the server starts.
class StandInServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = std::make_unique<TestHome>();
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        // Runs on the server's thread; a posted task is what wakes the loop.
        options.requestReceived = [](const ReceivedRequest&) { RunLoop::main().post([] {}); };
        configure(options);
        server = std::make_unique<StandInServer>(options);
        Settings::shared().set("serverBaseURL", Value(server->baseURL()));
        Settings::shared().set("pushRelayURL", Value(server->baseURL()));
    }

    void TearDown() override {
        server.reset();
        home.reset();
    }

    virtual void configure(StandInOptions&) {}

    // Runs the loop (network answers, posted work, requests arriving at the server) until
    // the condition holds or `timeout` real seconds pass; a manual clock stays still.
    static bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        return RunLoop::main().runUntil(condition, timeout);
    }

    // How many requests reached the path so far.
    size_t receivedCount(const std::string& path) const { return server->received(path).size(); }

    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
};
