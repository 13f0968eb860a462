/*
 * Keeps each user's notices and the push messages that go with them. notifyOrder and notifyBalance
 * append a notice to m_notices and pass a payload to pushToUser, which queues it under the user's
 * regId until takePushes collects it. The noticeMsg handlers then list, mark or hide the caller's
 * own notices. queuePush and takePushes lock m_mutex themselves; the other methods take no lock
 * and rely on their caller's.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInValues.h"

#include <algorithm>

using namespace StandInValues;

namespace {

constexpr const char* kInvalidIds = "消息编号无效";

} // namespace

// MARK: - Notice endpoints

ApiAnswer StandInApplication::noticeMsgListNotice(const ApiCall& call) {
    StandInJson list = StandInJson::array();
    // Used below without a null test: this endpoint needs a session, and call() turns away a
    // session whose user no longer exists.
    const User* user = userById(call.userId);
    // Notices are appended as they happen, so walking backwards lists the newest first.
    for (auto it = m_notices.rbegin(); it != m_notices.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        list.push_back({{"id", it->id},
                        {"userId", it->userId},
                        {"regId", user->regId},
                        {"type", it->type},
                        {"objectId", it->orderNo.empty() ? StandInJson(nullptr) : StandInJson(it->orderNo)},
                        {"title", it->title},
                        {"contents", it->contents},
                        {"readTime", it->readTime.empty() ? StandInJson(nullptr) : StandInJson(it->readTime)},
                        {"createTime", it->createTime},
                        {"isDel", "0"},
                        {"orderNo", it->orderNo},
                        {"brandName", it->brandName},
                        {"orderStatus", it->orderStatus},
                        {"cjdId", it->cjdId.empty() ? StandInJson(nullptr) : StandInJson(it->cjdId)}});
    }
    return ApiAnswer::success(kDone, list);
}

ApiAnswer StandInApplication::noticeMsgRead(const ApiCall& call) {
    // parseIds returns an empty list both for a blank field and for a malformed one; the raw field
    // is looked at again to choose the message.
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure(call.field("ids").empty() ? "请选择消息" : kInvalidIds);
    // A notice already read keeps its first read time. Unknown ids and ids of other users are
    // skipped without an error, so the answer is still a success.
    for (auto& notice : m_notices)
        if (notice.userId == call.userId && !notice.deleted && notice.readTime.empty() &&
            std::find(ids.begin(), ids.end(), notice.id) != ids.end())
            notice.readTime = nowText();
    return ApiAnswer::success(kDone);
}

ApiAnswer StandInApplication::noticeMsgDelete(const ApiCall& call) {
    auto ids = parseIds(call.field("ids"));
    if (ids.empty())
        return ApiAnswer::failure(call.field("ids").empty() ? "请选择要删除的消息" : kInvalidIds);
    // Only sets a flag, so the notice stays in m_notices; deleting it twice changes nothing.
    for (auto& notice : m_notices)
        if (notice.userId == call.userId && std::find(ids.begin(), ids.end(), notice.id) != ids.end())
            notice.deleted = true;
    return ApiAnswer::success("删除成功");
}

// MARK: - Notices and push messages

void StandInApplication::pushToUser(long long userId, StandInJson payload) {
    // An unknown user or one without a regId gets no push, but the notice stored by the caller
    // still shows up in the list.
    const User* user = userById(userId);
    if (user && !user->regId.empty())
        m_pushQueues[user->regId].push_back(std::move(payload));
}

// Copies the order's status into the notice as it is now, so the status must be set before this
// call. Status 4, for example, stores "4" with the success text.
void StandInApplication::notifyOrder(MaintenanceOrder& order) {
    Notice notice;
    notice.id = m_nextId++;
    notice.userId = order.userId;
    notice.type = "2";
    notice.orderNo = order.orderNo;
    notice.brandName = order.brandName;
    notice.orderStatus = std::to_string(order.status);
    notice.cjdId = order.cjdId;
    notice.createTime = nowText();
    switch (order.status) {
    case 1:
        notice.title = "订单支付成功";
        notice.contents = "您的" + order.brandName + "维修记录查询订单已支付，正在排队查询。";
        break;
    case 2:
    case 3:
        notice.title = "正在查询";
        notice.contents = "您的" + order.brandName + "维修记录正在查询中，请耐心等待。";
        break;
    case 4:
        notice.title = "查询成功";
        notice.contents = "您查询的" + order.brandName + "维修保养记录已出结果，请查看报告。";
        break;
    // Every status outside 1 to 4 is reported as failed. The text speaks of a refund, but no money
    // moves here.
    default:
        notice.title = "查询失败";
        notice.contents = "很抱歉，您查询的" + order.brandName + "维修保养记录查询失败，费用已退回余额。";
        break;
    }
    // Built before the notice is moved into the list, because its contents and status text can't
    // be relied on after the move.
    StandInJson payload = {{"content", notice.contents},
                           {"extras",
                            {{"content", order.brandName},
                             {"cjdId", order.cjdId},
                             {"orderNo", order.orderNo},
                             {"orderStatus", notice.orderStatus},
                             {"vktType", "2"}}}};
    m_notices.push_back(std::move(notice));
    pushToUser(order.userId, std::move(payload));
}

void StandInApplication::notifyBalance(long long userId, int64_t fen, const std::string& payWay) {
    Notice notice;
    notice.id = m_nextId++;
    notice.userId = userId;
    notice.type = "1";
    notice.title = "充值成功";
    notice.contents = "您已通过" + payWay + "成功充值" + PaymentFormats::fenToYuanText(fen) + "元。";
    notice.createTime = nowText();
    StandInJson payload = {{"content", notice.contents}, {"extras", {{"vktType", "1"}}}};
    m_notices.push_back(std::move(notice));
    pushToUser(userId, std::move(payload));
}

void StandInApplication::queuePush(const std::string& regId, StandInJson payload) {
    std::lock_guard lock(m_mutex);
    m_pushQueues[regId].push_back(std::move(payload));
}

std::vector<StandInJson> StandInApplication::takePushes(const std::string& regId) {
    std::lock_guard lock(m_mutex);
    // Orders are advanced before the queue is read, so a push queued by that step goes out in this
    // same call.
    progressOrders();
    std::vector<StandInJson> messages;
    auto it = m_pushQueues.find(regId);
    if (it != m_pushQueues.end()) {
        messages.assign(it->second.begin(), it->second.end());
        // Dropping the queue means each message is handed out once; the next push for this regId
        // starts a new queue.
        m_pushQueues.erase(it);
    }
    return messages;
}
