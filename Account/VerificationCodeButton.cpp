/*
 * Runs a once-a-second countdown on a timer source and turns its ticks into title changes on the
 * main loop. startDJS gives each countdown a number, which the posted changes carry; showTick and
 * showIdle drop a change whose number is no longer m_countdown.
 */
#include "Account/VerificationCodeButton.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Core/TimerSource.h"

#include <cstdio>

VerificationCodeButton::~VerificationCodeButton() {
    if (m_timer)
        m_timer->cancel();
}

// Pads to two digits: 9 gives "09秒", while 120 stays "120秒".
std::string VerificationCodeButton::countdownTitle(int seconds) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.2d", seconds);
    return std::string(digits) + "秒";
}

void VerificationCodeButton::startDJS() {
    if (!Conditon)
        Conditon = [] { return true; };
    if (!Conditon())
        return;

    uint64_t countdown = ++m_countdown;
    auto timer = std::make_shared<TimerSource>();
    std::weak_ptr<TimerSource> weakTimer = timer;
    std::weak_ptr<VerificationCodeButton> weak = sharedAs<VerificationCodeButton>();
    // Read and written only by the ticks of this one timer, which never overlap.
    auto remaining = std::make_shared<int>(CountdownSeconds);
    timer->setTimer(0, 1, 0);
    // The handler holds its own timer weakly, since the timer owns the handler and a strong
    // capture would keep both alive for good.
    timer->setEventHandler([weak, weakTimer, remaining, countdown] {
        // The first tick comes at once and shows 120, the 120th shows 01 and leaves 0, and the
        // next one, 120 seconds after the start, ends here.
        if (*remaining < 1) {
            if (auto source = weakTimer.lock())
                source->cancel();
            RunLoop::main().post([weak, countdown] {
                if (auto self = weak.lock())
                    self->showIdle(countdown);
            });
            return;
        }
        std::string title = countdownTitle(*remaining);
        RunLoop::main().post([weak, countdown, title] {
            if (auto self = weak.lock())
                self->showTick(countdown, title);
        });
        --*remaining;
    });
    // Replacing the previous timer cancels it.
    m_timer = std::move(timer);
    m_timer->resume();
}

void VerificationCodeButton::cancel() {
    // Makes title changes that are already posted stale, which cancelling the timer alone could
    // not do.
    ++m_countdown;
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    setTitle(IdleTitle, UIControlStateNormal);
    setUserInteractionEnabled(true);
}

void VerificationCodeButton::showTick(uint64_t countdown, const std::string& title) {
    if (countdown != m_countdown)
        return;
    std::weak_ptr<VerificationCodeButton> weak = sharedAs<VerificationCodeButton>();
    UIView::animateWithDuration(1.0, [&] {
        setTitle(title, UIControlStateNormal);
        setUserInteractionEnabled(false);
    });
}

void VerificationCodeButton::showIdle(uint64_t countdown) {
    if (countdown != m_countdown)
        return;
    m_timer.reset();
    setTitle(IdleTitle, UIControlStateNormal);
    setUserInteractionEnabled(true);
}
