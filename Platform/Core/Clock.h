#pragma once

// Clock gives the run loop's monotonic time in seconds. The main run loop uses the
// steady system clock unless a test installs a ManualClock, whose time moves only
// when the test moves it (RunLoop::advance).
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SteadyClock final : public Clock {
  public:
    double now() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double now) { m_now = now; }

  private:
    double m_now;
};
