#pragma once

// SessionDelegate is what the application's delegate offers the server calls: when a
// call finds that the session has expired, it asks the application's delegate, if it
// adopts this interface, to log out (back to the log-in screen, stored user removed).
class SessionDelegate {
  public:
    virtual ~SessionDelegate() = default;
    virtual void loginOut() = 0;
};
