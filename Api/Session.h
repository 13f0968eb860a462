#pragma once

#include <cstdint>
#include <memory>

class SessionDelegate;

// Session is the log-in session the server calls run under, as the client sees it. A
// call notes the session it starts under; when an answer says the session expired,
// the first such answer ends it (every overlay removed, the expiry text shown, the
// delegate asked to log out) and the answers of the other calls that were running
// under it end quietly. It also counts the calls under way, which keep the network
// activity indicator on: the first of two overlapping calls to end does not switch it
// off.
//
// The application's delegate registers itself at launch; it is held weakly. Main
// thread only.
class Session {
  public:
    static Session& shared();

    void setDelegate(std::weak_ptr<SessionDelegate> delegate);

    // What a starting call notes and later hands to expire(): the sessions ended so far.
    uint64_t endedSessions() const { return m_endedSessions; }
    // An answer of a call started when endedSessions() was `startedUnder` said the
    // session expired.
    void expire(uint64_t startedUnder);

    // A call began loading, or one that began has ended.
    void callStarted();
    void callEnded();

  private:
    void showActivity() const;

    uint64_t m_endedSessions = 0;
    int m_activeCalls = 0;
    std::weak_ptr<SessionDelegate> m_delegate;
};
