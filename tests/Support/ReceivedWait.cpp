/*
 * Turns the server's signal into an empty task on the main loop, which makes the loop check its
 * condition again.
 */
#include "tests/Support/ReceivedWait.h"

#include "Platform/Core/RunLoop.h"
#include "StandInServer/StandInServer.h"

#include <chrono>
#include <thread>

bool runUntilReceived(const StandInServer& server, const std::string& path, size_t count, double timeout) {
    auto limit = std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    std::thread waiter([&server, path, count, limit] {
        server.waitForReceived(path, count, limit);
        RunLoop::main().post([] {});
    });
    bool arrived = RunLoop::main().runUntil([&] { return server.received(path).size() >= count; }, timeout);
    // The waiter refers to the server, so it must end before the caller regains control.
    waiter.join();
    return arrived;
}
