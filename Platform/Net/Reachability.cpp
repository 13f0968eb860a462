/*
 * Judges from the machine's own network state whether the network can be reached, without
 * contacting a remote host. current() takes a snapshot: interfaces from getifaddrs, and the output
 * interfaces of the default routes from a netlink dump. isReachable() then looks for a default
 * route that leads out through a usable interface. A snapshot set for testing takes the place of
 * the system's and is guarded by a mutex.
 */
#include "Platform/Net/Reachability.h"

#include "Platform/Core/SharedState.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::mutex g_testMutex;
std::optional<Reachability::Snapshot> g_testSnapshot;

bool addressLeavesTheLink(const sockaddr* address) {
    if (!address)
        return false;
    if (address->sa_family == AF_INET)
        return true;
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        // An interface gives itself a link-local address (fe80::) without any router, so that one
        // says nothing about reaching further.
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

std::vector<Reachability::Interface> systemInterfaces() {
    std::vector<Reachability::Interface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // getifaddrs returns an entry for each address, so an interface with an IPv4 and an IPv6
        // address comes up several times; its entries are merged by name.
        auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                  [&](const auto& known) { return known.name == entry->ifa_name; });
        if (found == interfaces.end()) {
            interfaces.push_back({entry->ifa_name, false, false, false});
            found = interfaces.end() - 1;
        }
        found->up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        found->loopback = entry->ifa_flags & IFF_LOOPBACK;
        // Once true it stays true: a link-local entry after a global one must not undo it.
        found->hasAddress = found->hasAddress || addressLeavesTheLink(entry->ifa_addr);
    }
    freeifaddrs(list);
    return interfaces;
}

// The output interfaces of the unicast default routes of the main table, IPv4 and IPv6.
std::vector<std::string> systemDefaultRoutes() {
    std::vector<std::string> routes;
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return routes;
    // The kernel answers at once; the time-out only guards against a lost reply.
    timeval timeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    // A dump returns the whole table as many messages, possibly spread over several reads and
    // closed by NLMSG_DONE.
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) < 0) {
        close(fd);
        return routes;
    }

    alignas(nlmsghdr) char buffer[32768];
    bool done = false;
    while (!done) {
        ssize_t received = recv(fd, buffer, sizeof buffer, 0);
        // After a time-out or an error the routes gathered so far are still returned.
        if (received <= 0)
            break;
        auto length = static_cast<unsigned>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (header->nlmsg_type != RTM_NEWROUTE)
                continue;
            const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
            if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST)
                continue;
            // This header field has only eight bits; an RTA_TABLE attribute carries the full table
            // number and overrides it below.
            unsigned table = route->rtm_table;
            std::string interfaceName;
            int attributesLength = static_cast<int>(RTM_PAYLOAD(header));
            for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, attributesLength);
                 attribute = RTA_NEXT(attribute, attributesLength)) {
                if (attribute->rta_type == RTA_TABLE && RTA_PAYLOAD(attribute) >= sizeof(uint32_t)) {
                    std::memcpy(&table, RTA_DATA(attribute), sizeof(uint32_t));
                } else if (attribute->rta_type == RTA_OIF && RTA_PAYLOAD(attribute) >= sizeof(int)) {
                    int index = 0;
                    std::memcpy(&index, RTA_DATA(attribute), sizeof index);
                    char name[IF_NAMESIZE] = {};
                    if (if_indextoname(static_cast<unsigned>(index), name))
                        interfaceName = name;
                }
            }
            // A route without an output interface of its own, such as one with several next hops,
            // is kept under an empty name.
            if (table == RT_TABLE_MAIN)
                routes.push_back(interfaceName);
        }
    }
    close(fd);
    return routes;
}

} // namespace

Reachability::Snapshot Reachability::current() {
    return Snapshot{systemInterfaces(), systemDefaultRoutes()};
}

bool Reachability::isReachable(const Snapshot& snapshot) {
    auto usable = [&](const Interface& interface) {
        return interface.up && !interface.loopback && interface.hasAddress;
    };
    for (const auto& routeInterface : snapshot.defaultRouteInterfaces) {
        for (const auto& interface : snapshot.interfaces) {
            // An empty route name accepts any usable interface. With a default route through
            // "eth0", a running "wlan0" does not count, and without any default route the answer
            // is false however many interfaces are up.
            if (usable(interface) && (routeInterface.empty() || routeInterface == interface.name))
                return true;
        }
    }
    return false;
}

bool Reachability::isReachable() {
    {
        // The lock ends with this block, so the slower system queries in current() run without it.
        std::lock_guard lock(g_testMutex);
        if (g_testSnapshot)
            return isReachable(*g_testSnapshot);
    }
    return isReachable(current());
}

void Reachability::setSnapshotForTesting(std::optional<Snapshot> snapshot) {
    static const SharedState::Reset reset([] { setSnapshotForTesting(std::nullopt); });
    std::lock_guard lock(g_testMutex);
    // Passing nullopt makes isReachable() ask the system again.
    g_testSnapshot = std::move(snapshot);
}
