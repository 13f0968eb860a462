/*
 * Checks the decision whether the network can be reached, first on hand-made snapshots and then on
 * a real system state. A snapshot holds the interfaces and the names of those that carry a default
 * route. For the real state, one test starts this same program again inside a new network
 * namespace, step by step adds an interface and a route, and tells the child through an
 * environment variable which answer to expect. The child's exit code and log carry the result
 * back.
 */
#include "Platform/Net/Reachability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Interface = Reachability::Interface;

TEST(ReachabilityTest, NeedsAnInterfaceThatIsUpWithAnAddressAndADefaultRouteThroughIt) {
    // After the name come three flags: up, loopback, and has an address.
    const Interface loopback{"lo", true, true, true};
    const Interface wired{"eth0", true, false, true};
    const Interface down{"eth0", false, false, true};
    const Interface bare{"eth0", true, false, false};
    // The route has to lead through a usable interface: a working eth0 does not help when the
    // route names wlan0, which is down. A route with an empty name is satisfied by eth0.
    struct Case {
        const char* what;
        Reachability::Snapshot snapshot;
        bool reachable;
    } cases[] = {
        {"nothing at all", {}, false},
        {"only the loopback, even with a route", {{loopback}, {"lo"}}, false},
        {"an interface but no default route", {{loopback, wired}, {}}, false},
        {"a default route through it", {{loopback, wired}, {"eth0"}}, true},
        {"a route that names no interface", {{wired}, {""}}, true},
        {"a route through another interface", {{wired, {"wlan0", false, false, false}}, {"wlan0"}}, false},
        {"the interface is down", {{down}, {"eth0"}}, false},
        {"the interface has no address", {{bare}, {"eth0"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reachability::isReachable(c.snapshot), c.reachable) << c.what;
}

TEST(ReachabilityTest, ATestSnapshotStandsInForTheSystem) {
    Reachability::setSnapshotForTesting(Reachability::Snapshot{});
    EXPECT_FALSE(Reachability::isReachable());
    Reachability::setSnapshotForTesting(Reachability::Snapshot{{{"eth0", true, false, true}}, {"eth0"}});
    EXPECT_TRUE(Reachability::isReachable());
}

// Run by the next test inside a new network namespace, with the answer it expects.
TEST(ReachabilityNamespaceTest, AnswersWhatTheNamespaceHolds) {
    // The variable is absent in an ordinary run, so the test skips itself there instead of judging
    // the machine's own network.
    const char* expected = std::getenv("KORVANE_REACHABILITY_EXPECT");
    if (!expected)
        GTEST_SKIP() << "runs only inside the network namespace that "
                        "ReachabilityTest.SystemStateInANetworkNamespace starts";
    auto snapshot = Reachability::current();
    EXPECT_EQ(Reachability::isReachable(snapshot), std::string(expected) == "1");
    // An empty list would also answer "not reachable" and pass where 0 is expected; finding the
    // loopback rules that out.
    bool sawLoopback = false;
    for (const auto& interface : snapshot.interfaces)
        sawLoopback = sawLoopback || interface.loopback;
    EXPECT_TRUE(sawLoopback); // the system's own list was read
}

TEST(ReachabilityTest, SystemStateInANetworkNamespace) {
    // A user and network namespace of our own: only a loopback that is down, then a
    // virtual Ethernet pair with an address, then a default route through it.
    if (std::system("unshare -rn true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this machine refuses new network namespaces; the snapshot cases above still ran";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The process id keeps the logs of test programs running side by side apart.
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("korvane-reachability-" + std::to_string(::getpid()) + ".log");
    // The shell gets the program's path as $0 and the log's as $1. The double quotes keep paths
    // with spaces whole; the script itself stands in single quotes and so must not contain any.
    const std::string child = "\"$0\" --gtest_filter=ReachabilityNamespaceTest.* >>\"$1\" 2>&1";
    // Each step has its own exit code: 1, 3 and 5 are wrong answers from the child, 2 and 4 failed
    // setup, and 78 means the pair could not be created. The address must come before the route,
    // because the gateway is reached through the subnet it brings; nothing has to answer there.
    const std::string script =
        "KORVANE_REACHABILITY_EXPECT=0 " + child + " || exit 1; " +
        "ip link add v0 type veth peer name v1 >>\"$1\" 2>&1 || exit 78; "
        "ip addr add 10.9.9.2/24 dev v0 && ip link set v0 up && ip link set v1 up || exit 2; " +
        "KORVANE_REACHABILITY_EXPECT=0 " + child + " || exit 3; " +
        "ip route add default via 10.9.9.1 || exit 4; " + "KORVANE_REACHABILITY_EXPECT=1 " + child +
        " || exit 5";
    std::string command = "unshare -rn sh -c '" + script + "' '" + self + "' '" + log.string() + "'";
    int status = std::system(command.c_str());
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    std::filesystem::remove(log);
    // An exit code can be read only if the shell ended normally and was not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    int code = WEXITSTATUS(status);
    // By now the child has passed its first check, since a failure there would have ended the
    // script with 1.
    if (code == 78)
        GTEST_SKIP() << "no virtual Ethernet pairs here; only the empty namespace was checked";
    EXPECT_EQ(code, 0) << output.str();
}

} // namespace
