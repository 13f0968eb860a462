/*
 * Runs one thread that polls the waiting connections together with an eventfd. Other threads only
 * append to m_admitted under the mutex and write to the eventfd; the thread then moves the new
 * entries into a list of its own, which it can use without the lock. A pass sorts out what is
 * already buffered, hands over whole heads, sleeps until data or the nearest deadline, and reads
 * what came. Stopping takes the same wake-up path and then joins the thread.
 */
#include "StandInServer/StandInReception.h"

#include "StandInServer/StandInSocketStream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

StandInReception::StandInReception(std::chrono::milliseconds headDeadline, size_t capacity, Ready ready)
    : m_headDeadline(headDeadline), m_capacity(capacity), m_ready(std::move(ready)),
      m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (m_wakeFd < 0)
        throw std::runtime_error("cannot make the reception's wake-up descriptor");
    // Started last, since run() uses the other members at once.
    m_thread = std::thread([this] { run(); });
}

StandInReception::~StandInReception() {
    // The thread must be joined before the descriptor it polls is closed.
    stop();
    close(m_wakeFd);
}

void StandInReception::wake() {
    uint64_t one = 1;
    // Writes add up in the eventfd's counter, so several wake-ups may be taken by one read. The
    // result can be ignored: a full counter refuses the write but is readable already.
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void StandInReception::admit(std::shared_ptr<StandInSocketStream> connection) {
    {
        std::lock_guard lock(m_mutex);
        // Both lists count towards the capacity, as an admitted connection waits before the thread
        // has picked it up.
        if (m_stopping || m_waiting + m_admitted.size() >= m_capacity)
            return; // the connection closes as it goes
        m_admitted.push_back({std::move(connection), Clock::now() + m_headDeadline});
    }
    wake();
}

void StandInReception::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
}

void StandInReception::run() {
    std::vector<Waiting> waiting;
    std::vector<pollfd> watched;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                m_admitted.clear();
                m_waiting = 0;
                return;
            }
            for (auto& one : m_admitted)
                waiting.push_back(std::move(one));
            m_admitted.clear();
        }
        // What came back with a whole head already read goes on at once.
        auto now = Clock::now();
        std::vector<std::shared_ptr<StandInSocketStream>> ready;
        // The buffer is looked at before the deadline, so a head that is already whole is handed
        // on even if its time has just run out.
        std::erase_if(waiting, [&](Waiting& one) {
            using Head = StandInSocketStream::Head;
            Head head = one.connection->bufferedHead();
            if (head == Head::Complete)
                ready.push_back(std::move(one.connection));
            else if (head == Head::TooLarge)
                one.connection->refuse(431, "Request Header Fields Too Large");
            return head != Head::Incomplete || now >= one.deadline;
        });
        {
            std::lock_guard lock(m_mutex);
            m_waiting = waiting.size();
        }
        // Called without the mutex, so the callback may itself call admit().
        for (auto& connection : ready)
            m_ready(std::move(connection));

        // Slot 0 is the eventfd and connection i sits in slot i + 1, so waiting must not change
        // until the loop below has used the results.
        watched.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        auto nearest = now + std::chrono::seconds(1);
        for (auto& one : waiting) {
            watched.push_back({one.connection->socket(), POLLIN, 0});
            nearest = std::min(nearest, one.deadline);
        }
        // Rounded up, so that 0.4 ms left sleeps 1 ms instead of spinning with a zero timeout; a
        // negative value would make poll wait without end, hence the max.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
        if (poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(left, 0))) <= 0)
            continue;
        if (watched[0].revents) {
            // Reading resets the counter; otherwise poll would return at once from then on.
            uint64_t count = 0;
            [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
        // Read what arrived; a whole head is then found above.
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (!watched[i + 1].revents)
                continue;
            // Erasing here would shift the indexes, so a deadline in the past leaves the removal
            // to the next pass.
            if (waiting[i].connection->receiveHead() == StandInSocketStream::Head::Closed)
                waiting[i].deadline = Clock::time_point::min();
        }
    }
}
