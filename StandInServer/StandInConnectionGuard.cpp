/*
 * Shuts down connections on watched ports that go too long without a request being handled. A
 * background thread regularly lists the process's own sockets and matches them, by local and
 * remote port, with the entries that arrived and answered keep up to date. One mutex guards the
 * ports and entries, and it is released while sockets are listed or shut down. Each arrived needs
 * a later answered, since an entry marked as being handled is neither timed out nor forgotten.
 */
#include "StandInServer/StandInConnectionGuard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

StandInConnectionGuard::StandInConnectionGuard(std::chrono::milliseconds arrivalLimit)
    : m_arrivalLimit(std::max(arrivalLimit, std::chrono::milliseconds(1))) {
    // Started in the body, once every member is constructed, because run uses them at once.
    m_thread = std::thread([this] { run(); });
}

StandInConnectionGuard::~StandInConnectionGuard() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The lock is released first, as the thread needs it to leave its wait; joining keeps the
    // thread from outliving the members it uses.
    m_wake.notify_all();
    m_thread.join();
}

void StandInConnectionGuard::watch(int localPort) {
    std::lock_guard lock(m_mutex);
    m_ports.insert(localPort);
}

void StandInConnectionGuard::arrived(int localPort, int remotePort) {
    std::lock_guard lock(m_mutex);
    auto& connection = m_connections[{localPort, remotePort}];
    connection.handling = true;
}

void StandInConnectionGuard::answered(int localPort, int remotePort) {
    std::lock_guard lock(m_mutex);
    auto& connection = m_connections[{localPort, remotePort}];
    connection.handling = false;
    // The limit restarts here, so a kept-alive connection gets the full time for its next request.
    connection.since = std::chrono::steady_clock::now();
}

// Uses shutdown rather than close: the descriptor stays with its owner, whose blocked read then
// returns.
void StandInConnectionGuard::abort(int localPort, int remotePort) {
    forEachConnection([&](int fd, int local, int remote) {
        if (local == localPort && remote == remotePort)
            shutdown(fd, SHUT_RDWR);
    });
}

void StandInConnectionGuard::abortAll() {
    std::set<int> ports;
    {
        std::lock_guard lock(m_mutex);
        ports = m_ports;
    }
    forEachConnection([&](int fd, int local, int) {
        if (ports.count(local))
            shutdown(fd, SHUT_RDWR);
    });
}

void StandInConnectionGuard::forEachConnection(const std::function<void(int, int, int)>& visit) {
    DIR* directory = opendir("/proc/self/fd");
    if (!directory)
        return;
    while (dirent* entry = readdir(directory)) {
        int fd = std::atoi(entry->d_name);
        struct stat status {};
        // The entries "." and ".." become 0 through atoi, so the test that spares the standard
        // streams drops them too.
        if (fd <= 2 || fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // A listening socket has no peer, so getpeername fails and it is not visited; abortAll
        // therefore leaves listeners open.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            local.ss_family != AF_INET)
            continue;
        auto port = [](const sockaddr_storage& address) {
            return static_cast<int>(ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port));
        };
        visit(fd, port(local), port(peer));
    }
    closedir(directory);
}

void StandInConnectionGuard::run() {
    // About four looks per limit, within bounds: 400 ms gives 100 ms, 2000 ms gives 250 ms and 20
    // ms gives 10 ms.
    auto interval =
        std::clamp(m_arrivalLimit / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, interval, [this] { return m_stopping; })) {
        std::set<int> ports = m_ports;
        lock.unlock();
        // Each open connection, and whether bytes of it wait unread: then no worker is
        // reading it (it waits in the queue for one), so it holds nothing yet.
        std::map<Key, bool> open;
        forEachConnection([&](int fd, int local, int remote) {
            int unread = 0;
            if (ports.count(local))
                open[{local, remote}] = ioctl(fd, FIONREAD, &unread) == 0 && unread > 0;
        });
        lock.lock();
        auto now = std::chrono::steady_clock::now();
        // Connections that closed are forgotten (one being handled may have been accepted
        // after the look, so it stays until it is answered); new ones wait from now.
        for (auto it = m_connections.begin(); it != m_connections.end();)
            it = open.count(it->first) || it->second.handling ? std::next(it) : m_connections.erase(it);
        std::vector<Key> expired;
        for (auto& [key, waitsInQueue] : open) {
            auto [it, added] = m_connections.try_emplace(key);
            Connection& connection = it->second;
            if (added)
                connection.since = now;
            // The aborted flag keeps a connection from being shut down again while it is still
            // listed. With a 400 ms limit, one waiting since 0 is left alone by a pass at 400 ms
            // and shut down by one at 401 ms.
            if (!connection.handling && !connection.aborted && !waitsInQueue &&
                now - connection.since > m_arrivalLimit) {
                connection.aborted = true;
                expired.push_back(key);
            }
        }
        // Found again by their ports: a socket number may have been closed and given to
        // another socket since the look.
        lock.unlock();
        for (auto& [local, remote] : expired)
            abort(local, remote);
        lock.lock();
    }
}
