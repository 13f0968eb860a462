/*
 * Keeps the stored user's balance current through one shared request and two queues. m_running
 * holds the callers that the present refresh serves, m_waiting those that asked after it began.
 * When a refresh completes, the waiting callers become the running ones and a new refresh starts
 * for them before the served ones are called. parse() has by then saved the balance.
 */
#include "Api/RQBalance.h"

#include "Api/User.h"
#include "Platform/Core/SharedState.h"
#include "Util/NSObject+PWKeyValue.h"

namespace {
std::shared_ptr<RQBalance>& sharedSlot() {
    static std::shared_ptr<RQBalance> instance;
    static const SharedState::Reset reset(RQBalance::resetSharedInstance);
    return instance;
}
} // namespace

std::shared_ptr<RQBalance> RQBalance::sharedInstance() {
    auto& instance = sharedSlot();
    if (!instance)
        instance = std::make_shared<RQBalance>();
    return instance;
}

void RQBalance::resetSharedInstance() {
    auto& instance = sharedSlot();
    // Cancelled before it is released, so that a refresh under way ends even if someone else still
    // holds the object.
    if (instance)
        instance->cancel();
    instance.reset();
}

void RQBalance::updateBalance(Block block) {
    if (m_refreshing) {
        m_waiting.push_back(std::move(block));
        return;
    }
    m_running.push_back(std::move(block));
    refresh();
}

void RQBalance::refresh() {
    m_refreshing = true;
    // Weak because the request stores this block itself; a strong pointer would make the request
    // own itself while the block is kept.
    std::weak_ptr<RQBalance> weak = std::static_pointer_cast<RQBalance>(shared_from_this());
    startPostWithBlock(
        [weak](const std::shared_ptr<RQBase>&, const std::optional<Error>&, const std::shared_ptr<void>&) {
            auto self = weak.lock();
            if (!self)
                return;
            // The queues and the flag are settled before a block runs, since a block may call
            // updateBalance() again. With A running and B and C waiting, one further refresh is
            // started for B and C, then A is called. The error is not looked at, so callers are
            // also called after a failed refresh.
            auto callers = std::move(self->m_running);
            self->m_running.clear();
            self->m_refreshing = false;
            if (!self->m_waiting.empty()) {
                self->m_running = std::move(self->m_waiting);
                self->m_waiting.clear();
                self->refresh();
            }
            for (auto& caller : callers) {
                if (caller)
                    caller(self);
            }
        });
}

void RQBalance::didStopWithoutCompletion() {
    // An expired session (or a cancel) ends the refresh without any completion; the
    // callers are dropped so that the next refresh starts afresh.
    m_running.clear();
    m_waiting.clear();
    m_refreshing = false;
}

void RQBalance::prepare() {
    requestUrlStr = apiURL("user/loginByToken");
    // Empty texts silence both the success and the server's failure message; the network notice
    // depends on `silent` instead.
    successHudInfo = "";
    failedHudInfo = "";
    RQBase::prepare();
}

void RQBalance::parse(const Value& data) {
    if (!data.isObject())
        return;
    auto answered = PWKeyValue::objectWithKeyValues<User>(data);
    auto current = User::currentUser();
    if (!answered || !current)
        return;
    // Only the balance is taken over. An answer without a balance leaves the stored
    // one as it was rather than zeroing it.
    if (data.contains("remainMoney") && !data.get("remainMoney").isNull()) {
        current->remainMoney = answered->remainMoney;
        current->save();
    }
    user = current;
}
