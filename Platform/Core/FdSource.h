#pragma once

#include <functional>
#include <memory>

// FdSource watches one file descriptor on the main run loop and calls back, on the
// main thread, when it is readable or writable. Destroying the handle stops the
// watch; the descriptor itself is never closed here.
class FdSource {
  public:
    enum Events : unsigned { None = 0, Read = 1, Write = 2 };
    using Callback = std::function<void(int fd, unsigned readyEvents)>;

    static std::unique_ptr<FdSource> watch(int fd, unsigned events, Callback callback);
    ~FdSource();
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    void setEvents(unsigned events);
    int fd() const;

    struct State;

  private:
    explicit FdSource(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};
