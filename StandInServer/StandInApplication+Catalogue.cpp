/*
 * Answers the catalogue look-ups and the version check from JSON tables the application holds. The
 * handlers either return a whole table or pick a child list by the id in the call; an id without
 * an entry gives an empty array in a success answer, not a failure. They change no state.
 */
#include "StandInServer/StandInApplication.h"

#include "StandInServer/StandInValues.h"

using namespace StandInValues;

// MARK: - Catalogue endpoints

ApiAnswer StandInApplication::carBrandListForMaint(const ApiCall&) {
    return ApiAnswer::success(kDone, m_maintenanceMakes);
}

ApiAnswer StandInApplication::carSerialGroupListBrandIdForMaint(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_maintenanceBrands.value(call.field("brandId"), StandInJson::array()));
}

ApiAnswer StandInApplication::carBrandListForChe300(const ApiCall&) {
    return ApiAnswer::success(kDone, m_valuationMakes);
}

ApiAnswer StandInApplication::carSerialListByBrandIdForChe300(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_valuationSeries.value(call.field("brandId"), StandInJson::array()));
}

ApiAnswer StandInApplication::carModelListBySerialForChe300(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_valuationModels.value(call.field("serialId"), StandInJson::array()));
}

ApiAnswer StandInApplication::che300GetProvs(const ApiCall&) {
    return ApiAnswer::success(kDone, m_provinces);
}

ApiAnswer StandInApplication::che300GetCities(const ApiCall& call) {
    return ApiAnswer::success(kDone, m_cities.value(call.field("provId"), StandInJson::array()));
}

ApiAnswer StandInApplication::companyListAll(const ApiCall&) {
    return ApiAnswer::success(kDone, m_insurers);
}

// MARK: - Version

ApiAnswer StandInApplication::versionCheckNew(const ApiCall& call) {
    std::string latest = text(m_versionInfo, "appVersion");
    // Splits a dotted version into numbers so that parts compare by value: "1.10" becomes {1, 10}
    // and ranks above "1.9", which a text comparison would reverse.
    auto parts = [](const std::string& version) {
        std::vector<long long> numbers;
        for (auto& piece : split(version, '.')) {
            try {
                numbers.push_back(std::stoll(piece));
            } catch (...) {
                // stoll throws on a piece without a leading number or beyond the range; it counts
                // as 0 instead of failing the call.
                numbers.push_back(0);
            }
        }
        return numbers;
    };
    StandInJson data = StandInJson::object();
    data["appVersion"] = latest;
    data["url"] = text(m_versionInfo, "url");
    // Vectors compare part by part, and a longer one wins over its own prefix: "2.0.1" is newer
    // than "2.0".
    data["needUpdate"] = parts(latest) > parts(call.field("appVersion"));
    data["mark"] = text(m_versionInfo, "mark");
    return ApiAnswer::success(kDone, data);
}
