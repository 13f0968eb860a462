#pragma once

#include "Api/RQBase.h"

#include <functional>
#include <memory>
#include <vector>

class User;

// RQBalance refreshes the stored user's balance through the token log-in
// ("user/loginByToken"). There is one shared request; updateBalance() runs one refresh
// at a time on it. A caller that asks while a refresh runs is served by one more
// refresh started right after it, so every caller sees a balance fetched after it
// asked, and every caller's block runs exactly once (never after a session expiry).
// Main thread only.
class RQBalance : public RQBase {
  public:
    using Block = std::function<void(const std::shared_ptr<RQBalance>& request)>;

    // The stored user with the refreshed balance (nothing reads it).
    std::shared_ptr<User> user;

    static std::shared_ptr<RQBalance> sharedInstance();
    // Tests: cancels and forgets the shared request.
    static void resetSharedInstance();

    void updateBalance(Block block);

    void prepare() override;
    void parse(const Value& data) override;

  protected:
    void didStopWithoutCompletion() override;

  private:
    void refresh();

    std::vector<Block> m_running;
    std::vector<Block> m_waiting;
    bool m_refreshing = false;
};
