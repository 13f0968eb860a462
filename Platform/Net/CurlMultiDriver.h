#pragma once

#include "Platform/Core/FdSource.h"

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// CurlMultiDriver runs every asynchronous transfer of the process on one curl multi
// handle, driven by the main run loop: curl's sockets are watched with FdSources and
// its timer is a timerfd watched the same way (an eventfd for "at once"), so transfers
// move on real time even while a test drives the loop with a manual clock. No thread is
// made per transfer and nothing blocks the main thread. Main thread only.
//
// A transfer's completion handler runs on the main thread, outside curl's callbacks,
// after the handle has left the multi handle. A transfer stays on the multi handle as
// long as its Registration lives: destroying the registration removes the transfer,
// and a removed transfer's handler never runs.
//
// RunLoop::reset() forgets every source and timer; the driver notices by the loop's
// generation on its next use and starts over, dropping the transfers of before the
// reset without calling them.
class CurlMultiDriver {
  public:
    using Completion = std::function<void(CURLcode)>;

    // The running transfer of one easy handle. Destroying it (or reset()) takes the
    // handle off the multi handle and drops its handler; after the transfer has ended
    // it holds nothing. Move-only.
    class Registration {
      public:
        Registration() = default;
        Registration(Registration&& other) noexcept : m_easy(std::exchange(other.m_easy, nullptr)) {}
        Registration& operator=(Registration&& other) noexcept;
        ~Registration() { reset(); }
        void reset();
        bool isActive() const;
        // Runs the transfer once more at `at` or soon after, also when nothing moves
        // on its connection, so that its progress callback can look at the time; a
        // later call replaces an earlier one. For a time-out of the transfer's own,
        // which curl keeps no timer for. Nothing once the transfer has ended.
        void checkAt(std::chrono::steady_clock::time_point at);

      private:
        friend class CurlMultiDriver;
        explicit Registration(CURL* easy) : m_easy(easy) {}
        CURL* m_easy = nullptr;
    };

    static CurlMultiDriver& shared();

    // Starts the transfer. Gives an inactive registration when curl refuses it; the
    // handler is then dropped.
    [[nodiscard]] Registration add(CURL* easy, Completion completion);

    CurlMultiDriver(const CurlMultiDriver&) = delete;
    CurlMultiDriver& operator=(const CurlMultiDriver&) = delete;

  private:
    CurlMultiDriver() = default;
    void ensureLive();
    void tearDown();
    void socketReady(int fd, unsigned events);
    void timerReady();
    void nowReady();
    void actOnNewTransfer();
    void wakeNow();
    // Sets the timer for `at` unless it is set to fire by then already.
    void wakeBy(std::chrono::steady_clock::time_point at);
    void setTimer(std::chrono::steady_clock::time_point at);
    // Runs the transfers whose check has fallen due.
    void runDueChecks(std::chrono::steady_clock::time_point now);
    // Lets curl act on the socket (or on its time-out); answers how many transfers run.
    int step(curl_socket_t socket, int flags);
    // step(), then runs the finished handlers.
    void act(curl_socket_t socket, int flags);
    void collectFinished();

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long timeoutMs, void* self);

    CURLM* m_multi = nullptr;
    int m_timerFd = -1;
    // When curl wants to act on its time-out (it keeps one), and when the timerfd is
    // set to fire. The timer may be set earlier than curl's time-out, or set when curl
    // has none: curl moves or drops its time-out at nearly every step, and the timer is
    // only set again where it would fire late, as each setting is a system call. A
    // firing before the time-out sets the timer for it; a firing after none is ignored.
    // The same timer serves the transfers' checks (Registration::checkAt).
    std::optional<std::chrono::steady_clock::time_point> m_due;
    std::optional<std::chrono::steady_clock::time_point> m_timerAt;
    std::unique_ptr<FdSource> m_timerSource;
    // Made readable when curl asks to act at once; m_nowPending says whether that
    // request still stands.
    int m_nowFd = -1;
    bool m_nowPending = false;
    // Set while curl takes a new transfer; m_actOnAdd says that curl asked to act at once
    // meanwhile, which add() does before it returns (no eventfd written for it).
    bool m_adding = false;
    bool m_actOnAdd = false;
    std::unique_ptr<FdSource> m_nowSource;
    std::map<curl_socket_t, std::unique_ptr<FdSource>> m_sockets;
    void remove(CURL* easy);

    struct Transfer {
        Completion completion;
        // The connection curl last asked to watch for it.
        curl_socket_t socket = CURL_SOCKET_BAD;
        std::optional<std::chrono::steady_clock::time_point> checkAt;
    };
    std::map<CURL*, Transfer> m_transfers;
    // The run loop's generation the sources were made in.
    uint64_t m_generation = 0;
};
