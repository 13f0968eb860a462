/*
 * Takes a maintenance query from order to report. A new order stores its photo, price and planned
 * outcome; payment moves it from status 0 to 1 and records the time. From then on progressOrders
 * derives the status from the time elapsed, through 2 and 3, until finishOrder sets 4 for success
 * or -1 for a failure with refund. Status changes go through setOrderStatus, which also notifies.
 * The endpoint handlers take no lock themselves, while the public control functions at the end
 * lock the mutex.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInValues.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

using namespace StandInValues;

namespace {

// Each photo may be as large as a request: an account keeps those of its latest orders only.
constexpr size_t kPhotosPerAccount = 10;

// Gives the photo's memory back to the system: a block this large is not reused soon.
void dropPhoto(std::string& photo) {
    if (photo.empty())
        return;
    // Swapping with a temporary frees the buffer at the end of the statement; clear() would keep
    // the capacity allocated.
    std::string().swap(photo);
    malloc_trim(0);
}

} // namespace

// MARK: - Maintenance endpoints

StandInJson StandInApplication::orderRowJson(const MaintenanceOrder& order) const {
    // The cjdId goes out as null, not as empty text, until finishOrder has given the order a web
    // report.
    return {{"brandId", order.brandId},
            {"orderId", std::to_string(order.id)},
            {"cjdId", order.cjdId.empty() ? StandInJson(nullptr) : StandInJson(order.cjdId)},
            {"orderNo", order.orderNo},
            {"money", yuan(order.fen)},
            {"queryTime", order.queryTime},
            {"status", order.status},
            {"brandName", order.brandName},
            {"mark", order.mark},
            {"queryMark", order.queryMark}};
}

size_t StandInApplication::newOrderReport(long long userId, long long orderId) const {
    // The demo account's new orders finish with a report that has records, visits and
    // photos, so a person trying the app sees what one holds; other accounts' orders take
    // any report by their id, the one without records among them.
    const User* user = userById(userId);
    if (user && user->phoneNo == m_demo.phoneNo) {
        // Holds positions in m_maintenanceReports, so the pick is already a valid index: with
        // positions {0, 2} and order id 7, 7 % 2 = 1 selects report 2.
        std::vector<size_t> withRecords;
        for (size_t i = 0; i < m_maintenanceReports.size(); ++i)
            if (number(m_maintenanceReports[i], "photos") > 0 &&
                text(m_maintenanceReports[i], "maintenanceNum") != "0")
                withRecords.push_back(i);
        if (!withRecords.empty())
            return withRecords[static_cast<size_t>(orderId) % withRecords.size()];
    }
    // The raw id is not limited to the number of reports; readers take the remainder. With 3
    // reports, order id 7 shows report 7 % 3 = 1.
    return static_cast<size_t>(orderId);
}

ApiAnswer StandInApplication::maintenanceCreateOrder(const ApiCall& call) {
    const StandInJson* brand = maintenanceBrand(call.field("brandId"));
    if (!brand)
        return ApiAnswer::failure("请选择品牌");
    const ReceivedPart* photo = nullptr;
    // Only parts sent as files count, and with several named "images" the last one wins because
    // the loop does not stop.
    for (auto& part : call.request.parts)
        if (part.name == "images" && part.filename)
            photo = &part;
    // FF D8 opens every JPEG file. The size test must come before the indexing, and the casts are
    // needed because a signed char holding FF would compare as -1.
    if (!photo || photo->body.size() < 4 || static_cast<unsigned char>(photo->body[0]) != 0xFF ||
        static_cast<unsigned char>(photo->body[1]) != 0xD8)
        return ApiAnswer::failure("请上传行驶证或车辆铭牌照片");
    MaintenanceOrder order;
    order.id = m_nextId++;
    order.userId = call.userId;
    order.orderNo = newNumber("M");
    order.brandId = text(*brand, "id");
    order.brandName = text(*brand, "name");
    order.mark = call.field("mark");
    // Yuan to fen. Rounding matters because a price such as 19.99 times 100 can land just below
    // 1999, which a plain cast would cut to 1998.
    order.fen = static_cast<int64_t>(std::llround(number(*brand, "serviceMoney") * 100));
    order.queryTime = nowText();
    // The outcome is settled here but takes effect only in finishOrder; advanceOrder can replace
    // it.
    order.planned =
        number(*brand, "isSupportCjd") != 0 ? OrderOutcome::WebReport : OrderOutcome::NativeReport;
    order.photo = photo->body;
    order.reportIndex = newOrderReport(call.userId, order.id);
    // Copied now because the order is moved into m_orders before the answer is built.
    std::string orderNo = order.orderNo;
    // Counts back from the newest order. The new photo is not in the list yet, so the tenth older
    // one already goes: nine older photos plus the new one make ten. The test of ++kept stands
    // last so that only this account's orders with a photo are counted.
    size_t kept = 0;
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it)
        if (it->userId == call.userId && !it->photo.empty() && ++kept >= kPhotosPerAccount)
            dropPhoto(it->photo);
    m_orders.push_back(std::move(order));
    return ApiAnswer::success("下单成功", orderNo);
}

ApiAnswer StandInApplication::maintenancePay(const ApiCall& call) {
    MaintenanceOrder* order = orderOf(call.userId, call.field("orderNo"));
    if (!order)
        return ApiAnswer::failure("订单不存在");
    // Only status 0 can be paid, so a repeated request does not charge twice.
    if (order->status != 0)
        return ApiAnswer::failure("该订单已支付");
    User* user = userById(call.userId);
    if (user->balanceFen < order->fen)
        return ApiAnswer::failure("余额不足，请先充值");
    user->balanceFen -= order->fen;
    addBalanceMove(user->id, "维修记录查询（" + order->brandName + "）", order->fen, true, "余额支付");
    // progressOrders measures the stages from this moment, so it must be set for any order that
    // enters status 1.
    order->paidAt = now();
    setOrderStatus(*order, 1);
    StandInJson data = {{"orderNo", order->orderNo}, {"remainMoney", yuan(user->balanceFen)}};
    return ApiAnswer::success("支付成功", data);
}

ApiAnswer StandInApplication::maintenanceHistory(const ApiCall& call) {
    std::string keyword = call.field("mark");
    StandInJson list = StandInJson::array();
    // New orders are appended, so walking backwards lists the newest first.
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        if (it->userId != call.userId || it->deleted)
            continue;
        // The keyword may match the mark, the brand name or the order number; an empty one lists
        // everything.
        if (!keyword.empty() && !contains(it->mark, keyword) && !contains(it->brandName, keyword) &&
            !contains(it->orderNo, keyword))
            continue;
        list.push_back(orderRowJson(*it));
    }
    return ApiAnswer::success(kDone, StandInJson{{"list", list}});
}

ApiAnswer StandInApplication::maintenanceDetail(const ApiCall& call) {
    MaintenanceOrder* order = orderOf(call.userId, call.field("orderNo"));
    if (!order)
        return ApiAnswer::failure("订单不存在");
    // Only 4 (succeeded) and -1 (failed) have a detail; an unpaid order gets the same answer as a
    // running one.
    if (order->status != 4 && order->status != -1)
        return ApiAnswer::failure("查询尚未完成，请稍候");
    StandInJson data = StandInJson::object();
    data["maintenanceId"] = std::to_string(order->id);
    data["carId"] = nullptr;
    data["mark"] = order->mark;
    if (order->status == -1) {
        // For a failed order the same reportIndex selects a reason instead of a report, so the
        // list of reasons must not be empty either.
        const StandInJson& reason = m_failureReasons[order->reportIndex % m_failureReasons.size()];
        data["isInvalid"] = "1";
        data["invalidType"] = text(reason, "invalidType");
        data["invalidReason"] = text(reason, "invalidReason");
        data["invalidMark"] = text(reason, "invalidMark");
        data["invalidTime"] = order->finishTime;
        data["images"] = StandInJson::array();
        data["accidents"] = StandInJson::array();
        return ApiAnswer::success(kDone, data);
    }
    const StandInJson& report = m_maintenanceReports[order->reportIndex % m_maintenanceReports.size()];
    data["isInvalid"] = "0";
    data["accidentNum"] = text(report, "accidentNum");
    data["maintenanceNum"] = text(report, "maintenanceNum");
    data["lastInTime"] = text(report, "lastInTime");
    data["lastMile"] = text(report, "lastMile");
    data["serviceMark"] = text(report, "serviceMark");
    data["accidents"] = report.value("accidents", StandInJson::array());
    StandInJson images = StandInJson::array();
    // The report stores only a count, and file names start at 1 while i starts at 0. Three photos
    // with lastPhotoIsGif set give 1.jpg, 2.jpg and anim.gif.
    int photos = static_cast<int>(number(report, "photos"));
    for (int i = 0; i < photos; ++i) {
        // The last photo of a report is the animated one.
        bool gif = i == photos - 1 && report.value("lastPhotoIsGif", false);
        std::string full =
            gif ? "/static/report/anim.gif" : "/static/report/" + std::to_string(i + 1) + ".jpg";
        // A JPEG has a smaller "_s" copy for path; the animation serves as both sizes.
        std::string small = gif ? full : "/static/report/" + std::to_string(i + 1) + "_s.jpg";
        // The photo id appends the position to the order id: the third photo of order 57 is "572".
        // Ids stay distinct between orders only while a report has at most ten photos.
        images.push_back({{"isValid", "1"},
                          {"path", m_baseURL + small},
                          {"id", std::to_string(order->id * 10 + i)},
                          {"objectType", "maintenance"},
                          {"createTime", order->finishTime},
                          {"simpleType", gif ? "gif" : "jpg"},
                          {"objectId", std::to_string(order->id)},
                          {"mimeTypes", gif ? "image/gif" : "image/jpeg"},
                          {"pathOrig", m_baseURL + full}});
    }
    data["images"] = images;
    return ApiAnswer::success(kDone, data);
}

ApiAnswer StandInApplication::maintenanceGetCjdReport(const ApiCall& call) {
    std::string cjdId = call.field("cjdId");
    // The report must belong to an undeleted order of the caller. The empty test keeps an empty id
    // from matching orders that have no web report.
    for (auto& order : m_orders)
        if (order.userId == call.userId && !order.deleted && !cjdId.empty() && order.cjdId == cjdId)
            return ApiAnswer::success(kDone, m_baseURL + "/report/cjd/" + cjdId);
    return ApiAnswer::failure("报告不存在");
}

ApiAnswer StandInApplication::maintenanceDelete(const ApiCall& call) {
    auto numbers = split(call.field("orderNos"), ',');
    if (numbers.empty())
        return ApiAnswer::failure("请选择要删除的订单");
    // All numbers are checked before anything is deleted, so one refused number leaves every order
    // untouched. A number given twice does no harm, as the second pass finds the order already
    // marked and its photo empty.
    std::vector<MaintenanceOrder*> found;
    for (auto& orderNo : numbers) {
        MaintenanceOrder* order = orderOf(call.userId, orderNo);
        if (!order)
            return ApiAnswer::failure("订单不存在");
        // Statuses 1 to 3 are paid and still running; unpaid and finished orders can go.
        if (order->status >= 1 && order->status <= 3)
            return ApiAnswer::failure("查询中的订单不能删除");
        found.push_back(order);
    }
    for (auto* order : found) {
        // The order is only marked and stays in m_orders, so code that walks the list has to test
        // the flag where deleted orders must not show.
        order->deleted = true;
        dropPhoto(order->photo);
    }
    return ApiAnswer::success("删除成功");
}

// MARK: - Order life cycle

void StandInApplication::setOrderStatus(MaintenanceOrder& order, int status) {
    // Setting the same status again sends no second notification.
    if (order.status == status)
        return;
    order.status = status;
    notifyOrder(order);
}

// Fills in the finish time, remark and cjdId before setOrderStatus, so the notification sees a
// complete order. The callers pass only orders in status 1 to 3; finishing a failed order again
// would refund it twice.
void StandInApplication::finishOrder(MaintenanceOrder& order, OrderOutcome outcome) {
    order.planned = outcome;
    order.finishTime = nowText();
    if (outcome == OrderOutcome::Failed) {
        // A failed query costs nothing: the price goes back to the balance.
        if (User* user = userById(order.userId)) {
            user->balanceFen += order.fen;
            addBalanceMove(user->id, "查询失败退款（" + order.brandName + "）", order.fen, false, "退回余额");
        }
        order.queryMark = "查询失败，费用已退回";
        setOrderStatus(order, -1);
        return;
    }
    if (outcome == OrderOutcome::WebReport)
        order.cjdId = "CJD" + StandInCrypto::randomHex(8);
    order.queryMark = "查询成功";
    setOrderStatus(order, 4);
}

// Nothing here runs on a timer: each call works out where the orders should be by now. After a
// long gap an order can jump from 1 straight to its end, without notifications for 2 and 3.
void StandInApplication::progressOrders() {
    auto at = now();
    for (auto& order : m_orders) {
        if (order.deleted || order.status < 1 || order.status > 3)
            continue;
        auto elapsed = at - order.paidAt;
        if (elapsed >= m_orderDelay) {
            finishOrder(order, order.planned);
            continue;
        }
        // With a delay of 30 seconds, stage 1 lasts until 10, stage 2 until 20 and stage 3 until
        // 30, when the branch above finishes the order.
        int stage = elapsed >= m_orderDelay * 2 / 3 ? 3 : elapsed >= m_orderDelay / 3 ? 2 : 1;
        // Stages only move forward, also after a test moved an order on by hand.
        if (stage > order.status)
            setOrderStatus(order, stage);
    }
}

// Moves one order on by hand, after bringing all of them up to date by the clock. A given outcome
// finishes it at once; otherwise it goes one step, from 3 to its planned end. Returns false for an
// order that is unknown, unpaid, finished or deleted.
bool StandInApplication::advanceOrder(const std::string& orderNo, std::optional<OrderOutcome> outcome) {
    std::lock_guard lock(m_mutex);
    progressOrders();
    for (auto& order : m_orders) {
        if (order.orderNo != orderNo || order.deleted || order.status < 1 || order.status > 3)
            continue;
        if (outcome)
            finishOrder(order, *outcome);
        else if (order.status == 3)
            finishOrder(order, order.planned);
        else
            setOrderStatus(order, order.status + 1);
        return true;
    }
    return false;
}

void StandInApplication::advanceClock(std::chrono::seconds seconds) {
    // The offset stays within a century either way, far inside the clock's range.
    constexpr auto century = std::chrono::seconds(100LL * 366 * 24 * 3600);
    std::lock_guard lock(m_mutex);
    // The step is clamped before the addition, so the sum is at most two centuries and cannot
    // overflow even a 64-bit count of nanoseconds, which spans about 292 years.
    auto step = std::chrono::duration_cast<Clock::duration>(std::clamp(seconds, -century, century));
    auto bound = std::chrono::duration_cast<Clock::duration>(century);
    m_clockOffset = std::clamp(m_clockOffset + step, -bound, bound);
    progressOrders();
}

void StandInApplication::setOrderDelay(std::chrono::seconds delay) {
    std::lock_guard lock(m_mutex);
    // Running orders are affected too, since their stages are worked out from the current delay at
    // the next progressOrders.
    m_orderDelay = std::clamp(delay, std::chrono::seconds(1), std::chrono::seconds(100LL * 366 * 24 * 3600));
}

std::optional<int> StandInApplication::orderStatus(const std::string& orderNo) const {
    std::lock_guard lock(m_mutex);
    // Reading the status can change it: orders that are due move on first and send their
    // notifications, although the method is const.
    const_cast<StandInApplication*>(this)->progressOrders();
    for (auto& order : m_orders)
        if (order.orderNo == orderNo)
            return order.status;
    return std::nullopt;
}

// Lists the numbers oldest first, and gives an empty list for a phone number without an account.
std::vector<std::string> StandInApplication::orderNumbers(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> numbers;
    const User* user = userByPhone(phoneNo);
    for (auto& order : m_orders)
        if (user && order.userId == user->id && !order.deleted)
            numbers.push_back(order.orderNo);
    return numbers;
}
