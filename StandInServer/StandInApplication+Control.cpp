/*
 * Looks up single items of the application's state by phone number, report id or order number.
 * Each function holds the mutex while it reads and returns a copy, so the result stays valid after
 * the lock is released. The searches give nullopt when nothing matches.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInValues.h"

using namespace StandInValues;

// MARK: - Control look-ups and static content

StandInApplication::DemoAccount StandInApplication::demoAccount() const {
    std::lock_guard lock(m_mutex);
    return m_demo;
}

std::optional<std::string> StandInApplication::lastSmsCode(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    // Expiry is not checked here: a code stays visible until it is used up, replaced or cleared by
    // forgetStaleLimits.
    auto it = m_smsCodes.find(phoneNo);
    if (it == m_smsCodes.end())
        return std::nullopt;
    return it->second.code;
}

std::optional<int64_t> StandInApplication::balanceFen(const std::string& phoneNo) const {
    std::lock_guard lock(m_mutex);
    const User* user = userByPhone(phoneNo);
    if (!user)
        return std::nullopt;
    return user->balanceFen;
}

std::optional<std::string> StandInApplication::webReportPage(const std::string& cjdId) const {
    std::lock_guard lock(m_mutex);
    for (auto& order : m_orders) {
        // Orders without a web report have an empty cjdId, so an empty id must match none of them.
        if (cjdId.empty() || order.cjdId != cjdId || order.deleted)
            continue;
        // reportIndex may exceed the number of reports; the remainder brings it into range and
        // needs at least one report.
        const StandInJson& report = m_maintenanceReports[order.reportIndex % m_maintenanceReports.size()];
        // Every value shown comes from the fixture or from our own numbers, never from a request.
        return "<!DOCTYPE html>\n<html><head><meta "
               "charset=\"utf-8\"><title>维修保养记录报告</title></head><body>\n"
               "<h1>" +
               order.brandName + " 维修保养记录</h1>\n<p>报告编号：" + order.cjdId + "</p>\n<p>维修次数：" +
               text(report, "maintenanceNum") + "次</p>\n<p>最后进店：" + text(report, "lastInTime") +
               "</p>\n<p>最后里程：" + text(report, "lastMile") + "公里</p>\n</body></html>\n";
    }
    return std::nullopt;
}

std::optional<std::string> StandInApplication::uploadedPhoto(const std::string& orderNo) const {
    std::lock_guard lock(m_mutex);
    // An order whose photo was dropped, by deletion or by the per-account limit, counts as having
    // none.
    for (auto& order : m_orders)
        if (order.orderNo == orderNo && !order.photo.empty())
            return order.photo;
    return std::nullopt;
}
