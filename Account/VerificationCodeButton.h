#pragma once

#include "Util/AutoFontButton.h"

#include <cstdint>
#include <functional>
#include <memory>

class TimerSource;

// VerificationCodeButton is the SMS-code button: startDJS counts 120 seconds down in
// its title ("120秒" ... "01秒") while it ignores touches, and shows "获取验证码" again
// 120 seconds after the press. A condition block decides whether a countdown may start.
//
// The ticks run on a background timer source and only post their title changes to the
// main thread; each change carries the countdown it belongs to, so a change posted just
// before cancel() (or before a newer countdown) is dropped instead of shown after it.
// Freeing the button stops its timer. Main thread only, apart from the ticks.
class VerificationCodeButton : public AutoFontButton {
  public:
    static constexpr int CountdownSeconds = 120;
    static constexpr const char* IdleTitle = "获取验证码";

    static std::shared_ptr<VerificationCodeButton> create(CGRect frame = CGRectZero) {
        return make<VerificationCodeButton>(frame);
    }
    ~VerificationCodeButton() override;

    // Asked before a countdown starts; an always-yes block is installed at the first
    // start when none is set.
    std::function<bool()> Conditon;

    // Starts the countdown when the condition answers yes, replacing a running one.
    void startDJS();
    // Stops the countdown, if any: the idle title, touches accepted again at once.
    void cancel();
    bool isCounting() const { return m_timer != nullptr; }

    // The title of a tick with `seconds` left: "%.2d秒".
    static std::string countdownTitle(int seconds);

  private:
    void showTick(uint64_t countdown, const std::string& title);
    void showIdle(uint64_t countdown);

    std::shared_ptr<TimerSource> m_timer;
    // Which countdown the shown title belongs to; every start and cancel moves it on.
    uint64_t m_countdown = 0;
};
