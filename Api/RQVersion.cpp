#include "Api/RQVersion.h"

#include "Api/RequestOverlays.h"
#include "Platform/Core/Settings.h"
#include "Util/NSDictionary+Convenient.h"

#include <algorithm>
#include <vector>

namespace {
RQVersion::Prompt& promptSlot() {
    static RQVersion::Prompt prompt;
    return prompt;
}

std::vector<int64_t> numericParts(std::string_view version) {
    std::vector<int64_t> parts;
    size_t start = 0;
    while (start <= version.size()) {
        size_t dot = version.find('.', start);
        std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        parts.push_back(Value::integerReading(part));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}
} // namespace

void RQVersion::prepare() {
    requestUrlStr = apiURL("version/checkNew");
    setValue("iOS", "appType");
    setValue(Settings::shared().appVersion(), "appVersion");
    RQBase::prepare();
}

void RQVersion::parse(const Value& data) {
    auto text = [&](std::string_view key) {
        auto found = Convenient::stringForKey(data, key);
        return found ? Value(*found) : Value();
    };
    appVersion = text("appVersion");
    URL = text("url");
    needUpdate = Convenient::boolForKey(data, "needUpdate");
    mark = text("mark");
}

int RQVersion::compareVersions(std::string_view a, std::string_view b) {
    auto left = numericParts(a);
    auto right = numericParts(b);
    size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        int64_t l = i < left.size() ? left[i] : 0;
        int64_t r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

RQVersion::Verdict RQVersion::verdict(const RQVersion& request, std::string_view localVersion) {
    // A check that failed says nothing about the versions; reporting it as "up to
    // date" would tell the user something the server never said.
    if (!request.isRequestSuccess)
        return Verdict::Failed;
    std::string server = request.appVersion.str().value_or(std::string());
    return compareVersions(server, localVersion) > 0 ? Verdict::NewVersion : Verdict::UpToDate;
}

void RQVersion::setPrompt(Prompt prompt) { promptSlot() = std::move(prompt); }

void RQVersion::checkVersion() {
    RequestOverlays::dismissAll();
    RequestOverlays::showLoading("正在检测");
    auto check = std::make_shared<RQVersion>();
    check->startPostWithBlock([](const std::shared_ptr<RQBase>& request, const std::optional<Error>&,
                                 const std::shared_ptr<void>&) {
        auto version = std::static_pointer_cast<RQVersion>(request);
        Verdict outcome = verdict(*version, Settings::shared().appVersion());
        if (outcome == Verdict::Failed) {
            // Only the loading overlay goes; the failure message just shown stays up.
            RequestOverlays::dismissCurrent();
        } else {
            RequestOverlays::dismissAll();
        }
        if (auto prompt = promptSlot())
            prompt(outcome, version);
    });
}
