/*
 * Works on one shared object: expire() compares a call's noted number with the running one, and
 * callStarted() and callEnded() must come in pairs for the indicator to go off.
 */
#include "Api/Session.h"

#include "Api/Envelope.h"
#include "Api/RequestOverlays.h"
#include "Api/SessionDelegate.h"
#include "Platform/Core/SharedState.h"
#include "Platform/UI/UIApplication.h"

Session& Session::shared() {
    static Session session;
    static const SharedState::Reset reset([] { session = Session(); });
    return session;
}

void Session::setDelegate(std::weak_ptr<SessionDelegate> delegate) {
    m_delegate = std::move(delegate);
}

void Session::expire(uint64_t startedUnder) {
    // Two calls that noted 0: the first answer raises the number to 1, so the second returns here.
    if (startedUnder != m_endedSessions)
        return;
    // Raised before the delegate runs.
    ++m_endedSessions;
    RequestOverlays::dismissAll();
    RequestOverlays::showMessage(Envelope::ExpiredNotice);
    if (auto delegate = m_delegate.lock())
        delegate->loginOut();
}

void Session::callStarted() {
    ++m_activeCalls;
    showActivity();
}

void Session::callEnded() {
    --m_activeCalls;
    showActivity();
}

void Session::showActivity() const {
    if (auto application = UIApplication::sharedApplication())
        application->setNetworkActivityIndicatorVisible(m_activeCalls > 0);
}
