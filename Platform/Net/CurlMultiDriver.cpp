#include "Platform/Net/CurlMultiDriver.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Net/CurlGlobal.h"
#include "Platform/Net/NetworkActivity.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <utility>
#include <vector>

CurlMultiDriver& CurlMultiDriver::shared() {
    // Never destroyed: curl handles of transfers still running at exit stay valid.
    static auto* driver = new CurlMultiDriver;
    return *driver;
}

void CurlMultiDriver::ensureLive() {
    const uint64_t generation = RunLoop::main().generation();
    if (m_multi && m_generation == generation)
        return;
    tearDown();
    ensureCurlGlobalInit();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMultiDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMultiDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd < 0)
        Log::error("network: cannot create the transfer timer; transfers will stall");
    else
        m_timerSource = FdSource::watch(m_timerFd, FdSource::Read, [this](int, unsigned) { timerReady(); });
    m_nowFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_nowFd < 0)
        Log::error("network: cannot create the transfer wake-up; transfers will stall");
    else
        m_nowSource = FdSource::watch(m_nowFd, FdSource::Read, [this](int, unsigned) { nowReady(); });
    m_generation = generation;
}

void CurlMultiDriver::tearDown() {
    // The transfers of before a reset end silently: their handlers are dropped after
    // their handles have left the multi handle, since dropping a handler may free the
    // transfer that owns the handle.
    auto stale = std::move(m_transfers);
    m_transfers.clear();
    for (auto& [easy, transfer] : stale) {
        curl_multi_remove_handle(m_multi, easy);
        NetworkActivity::transferEnded();
    }
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    m_sockets.clear();
    m_timerSource.reset();
    if (m_timerFd >= 0)
        close(m_timerFd);
    m_timerFd = -1;
    m_due.reset();
    m_timerAt.reset();
    m_nowSource.reset();
    if (m_nowFd >= 0)
        close(m_nowFd);
    m_nowFd = -1;
    m_nowPending = false;
    stale.clear();
}

CurlMultiDriver::Registration CurlMultiDriver::add(CURL* easy, Completion completion) {
    ensureLive();
    m_transfers[easy].completion = std::move(completion);
    m_adding = true;
    CURLMcode added = curl_multi_add_handle(m_multi, easy);
    m_adding = false;
    if (added != CURLM_OK) {
        m_actOnAdd = false;
        m_transfers.erase(easy);
        return {};
    }
    NetworkActivity::transferStarted();
    actOnNewTransfer();
    return Registration(easy);
}

void CurlMultiDriver::actOnNewTransfer() {
    // curl asks to act at once on every transfer added: done here, so that the request
    // leaves now rather than a turn of the loop later. Handlers never run inside add():
    // a transfer that has already ended (a refused address, say) is collected on the
    // next turn.
    if (!std::exchange(m_actOnAdd, false))
        return;
    if (step(CURL_SOCKET_TIMEOUT, 0) < static_cast<int>(m_transfers.size()))
        wakeNow();
}

void CurlMultiDriver::wakeNow() {
    if (m_nowPending)
        return;
    m_nowPending = true;
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_nowFd, &one, sizeof one);
}

CurlMultiDriver::Registration& CurlMultiDriver::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        reset();
        m_easy = std::exchange(other.m_easy, nullptr);
    }
    return *this;
}

void CurlMultiDriver::Registration::reset() {
    if (auto* easy = std::exchange(m_easy, nullptr))
        shared().remove(easy);
}

bool CurlMultiDriver::Registration::isActive() const {
    return m_easy && shared().m_transfers.count(m_easy) > 0;
}

void CurlMultiDriver::Registration::checkAt(std::chrono::steady_clock::time_point at) {
    if (!m_easy)
        return;
    auto& driver = shared();
    auto it = driver.m_transfers.find(m_easy);
    if (it == driver.m_transfers.end())
        return;
    it->second.checkAt = at;
    driver.wakeBy(at);
}

void CurlMultiDriver::remove(CURL* easy) {
    auto it = m_transfers.find(easy);
    if (it == m_transfers.end())
        return;
    auto completion = std::move(it->second.completion);
    m_transfers.erase(it);
    curl_multi_remove_handle(m_multi, easy);
    NetworkActivity::transferEnded();
}

int CurlMultiDriver::onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void*) {
    auto& driver = *static_cast<CurlMultiDriver*>(self);
    auto transfer = driver.m_transfers.find(easy);
    if (what == CURL_POLL_REMOVE) {
        driver.m_sockets.erase(socket);
        if (transfer != driver.m_transfers.end() && transfer->second.socket == socket)
            transfer->second.socket = CURL_SOCKET_BAD;
        return 0;
    }
    if (transfer != driver.m_transfers.end())
        transfer->second.socket = socket;
    unsigned events = FdSource::None;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= FdSource::Read;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= FdSource::Write;
    auto& source = driver.m_sockets[socket];
    if (source)
        source->setEvents(events);
    else
        source = FdSource::watch(socket, events,
                                 [&driver](int fd, unsigned ready) { driver.socketReady(fd, ready); });
    return 0;
}

int CurlMultiDriver::onTimer(CURLM*, long timeoutMs, void* self) {
    auto& driver = *static_cast<CurlMultiDriver*>(self);
    if (driver.m_timerFd < 0 || driver.m_nowFd < 0)
        return -1;
    // curl keeps one time-out: a new one replaces the old, whichever way it waits.
    driver.m_due.reset();
    // "At once" for a transfer being added is acted on before add() returns. Any other
    // is an eventfd made readable, so it costs a write and a read instead of arming a
    // one-nanosecond timer, whose expiry is an interrupt. It stays a descriptor rather
    // than becoming a task on the loop: a task would also run inside a test's
    // manual-clock step, so a transfer could start and finish there before the test has
    // looked at it under way.
    if (timeoutMs == 0) {
        if (driver.m_adding)
            driver.m_actOnAdd = true;
        else
            driver.wakeNow();
        return 0;
    }
    // A wake-up still in the descriptor is ignored once it has been replaced.
    driver.m_nowPending = false;
    driver.m_actOnAdd = false;
    if (timeoutMs < 0)
        return 0;
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    driver.m_due = due;
    driver.wakeBy(due);
    return 0;
}

void CurlMultiDriver::wakeBy(std::chrono::steady_clock::time_point at) {
    if (!m_timerAt || *m_timerAt > at)
        setTimer(at);
}

void CurlMultiDriver::setTimer(std::chrono::steady_clock::time_point at) {
    // The steady clock is CLOCK_MONOTONIC, the timer's own clock.
    auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(sinceStart / 1000000000);
    setting.it_value.tv_nsec = static_cast<long>(sinceStart % 1000000000);
    m_timerAt = at;
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &setting, nullptr);
}

int CurlMultiDriver::step(curl_socket_t socket, int flags) {
    int running = 0;
    curl_multi_socket_action(m_multi, socket, flags, &running);
    return running;
}

void CurlMultiDriver::act(curl_socket_t socket, int flags) {
    if (!m_multi)
        return;
    step(socket, flags);
    collectFinished();
}

void CurlMultiDriver::socketReady(int fd, unsigned events) {
    int flags = 0;
    if (events & FdSource::Read)
        flags |= CURL_CSELECT_IN;
    if (events & FdSource::Write)
        flags |= CURL_CSELECT_OUT;
    act(fd, flags);
}

void CurlMultiDriver::timerReady() {
    uint64_t expirations = 0;
    [[maybe_unused]] auto got = read(m_timerFd, &expirations, sizeof expirations);
    // The timer is one-shot: once it has fired it is no longer set.
    m_timerAt.reset();
    if (!m_multi)
        return;
    const auto now = std::chrono::steady_clock::now();
    runDueChecks(now);
    if (m_due && now >= *m_due) {
        m_due.reset();
        step(CURL_SOCKET_TIMEOUT, 0);
    }
    // The timer goes on for what is not due yet (curl may have set its time-out anew).
    if (m_due)
        wakeBy(*m_due);
    for (const auto& [easy, transfer] : m_transfers)
        if (transfer.checkAt)
            wakeBy(*transfer.checkAt);
    collectFinished();
}

void CurlMultiDriver::runDueChecks(std::chrono::steady_clock::time_point now) {
    std::vector<curl_socket_t> due;
    for (auto& [easy, transfer] : m_transfers) {
        if (!transfer.checkAt || *transfer.checkAt > now)
            continue;
        transfer.checkAt.reset();
        // Without a connection there is nothing to look at: curl's own time-out for
        // connecting covers that.
        if (transfer.socket != CURL_SOCKET_BAD)
            due.push_back(transfer.socket);
    }
    // curl looks at a transfer's connection itself when told of no event on it.
    for (auto socket : due)
        step(socket, 0);
}

void CurlMultiDriver::nowReady() {
    uint64_t count = 0;
    [[maybe_unused]] auto got = read(m_nowFd, &count, sizeof count);
    if (!std::exchange(m_nowPending, false))
        return;
    act(CURL_SOCKET_TIMEOUT, 0);
}

void CurlMultiDriver::collectFinished() {
    std::vector<std::pair<Completion, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = m_transfers.find(easy);
        if (it == m_transfers.end())
            continue;
        finished.emplace_back(std::move(it->second.completion), result);
        m_transfers.erase(it);
        curl_multi_remove_handle(m_multi, easy);
        NetworkActivity::transferEnded();
    }
    // Handlers run once curl is done with its bookkeeping, so they may start or stop
    // other transfers.
    for (auto& [completion, result] : finished)
        completion(result);
}
