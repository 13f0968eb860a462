#pragma once

#include <optional>
#include <string>
#include <vector>

// Reachability answers whether this machine can reach the internet at all, from the
// state of its network without sending anything: there must be an interface that is
// up and running, is not the loopback, and holds an address that can leave the link
// (IPv4, or IPv6 other than link-local), and a default route through such an
// interface (a default route that names no interface counts for any). A route alone,
// or an address alone, is not enough.
//
// The interfaces come from getifaddrs, the default routes from an rtnetlink dump of
// the main routing table. Tests can put a fixed snapshot in place of the system's.
// Thread-safe, apart from the test snapshot, which is set on the main thread.
class Reachability {
  public:
    struct Interface {
        std::string name;
        bool up = false; // administratively up and with a carrier
        bool loopback = false;
        bool hasAddress = false; // an address that can leave the link
    };
    struct Snapshot {
        std::vector<Interface> interfaces;
        // The interface of each default route; an empty name for a route that names none.
        std::vector<std::string> defaultRouteInterfaces;
    };

    // The network as the system reports it now; a query that fails gives an empty part.
    static Snapshot current();
    static bool isReachable(const Snapshot& snapshot);
    // isReachable of the test snapshot when one is set, else of current().
    static bool isReachable();

    // Tests: answers this snapshot instead of the system's until reset with nothing.
    static void setSnapshotForTesting(std::optional<Snapshot> snapshot);
};
