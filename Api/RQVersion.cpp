/*
 * Runs the version check from the loading overlay to the outcome. checkVersion starts the request,
 * prepare sends the app's version, parse stores the answer, and verdict compares it with the
 * running app. The outcome goes to the installed prompt or, without one, to showAlerts.
 */
#include "Api/RQVersion.h"

#include "Api/RequestOverlays.h"
#include "Platform/Core/SharedState.h"
#include "Platform/UI/UIApplication.h"
#include "Util/NSBundle+Orvel.h"
#include "Util/NSDictionary+Convenient.h"
#include "Util/OVBlockAlertView.h"

namespace {
// A function-local static is constructed on first use, so it does not depend on the order in which
// other statics are set up.
RQVersion::Prompt& promptSlot() {
    static RQVersion::Prompt prompt;
    return prompt;
}

} // namespace

void RQVersion::prepare() {
    requestUrlStr = apiURL("version/checkNew");
    setValue("iOS", "appType");
    setValue(Orvel::appVersion(), "appVersion");
    RQBase::prepare();
}

void RQVersion::parse(const Value& data) {
    // A key without text gives a default Value, so nothing from an earlier answer is kept.
    auto text = [&](std::string_view key) {
        auto found = Convenient::stringForKey(data, key);
        return found ? Value(*found) : Value();
    };
    appVersion = text("appVersion");
    URL = text("url");
    needUpdate = Convenient::boolForKey(data, "needUpdate");
    mark = text("mark");
}

RQVersion::Verdict RQVersion::verdict(const RQVersion& request) {
    // A check that failed says nothing about the versions; reporting it as "up to
    // date" would tell the user something the server never said.
    if (!request.isRequestSuccess)
        return Verdict::Failed;
    // The version comparison decides here; needUpdate takes no part.
    return Orvel::isNewVersion(request.appVersion.str()) ? Verdict::NewVersion : Verdict::UpToDate;
}

void RQVersion::setPrompt(Prompt prompt) {
    // Created on the first call only; its action clears the prompt, which brings the alerts back.
    static const SharedState::Reset reset([] { setPrompt({}); });
    promptSlot() = std::move(prompt);
}

void RQVersion::showAlerts(Verdict verdict, const std::shared_ptr<RQVersion>& check) {
    switch (verdict) {
    case Verdict::NewVersion: {
        auto alert = OVBlockAlertView::create("发现新版本", "是否更新？", {}, "更新", {"下次再说"});
        // Copied as text, so the click block does not need check to live until the user answers.
        std::string address = check->URL.str().value_or(std::string());
        alert->setClickBlock([address](OVBlockAlertView&, int buttonIndex) {
            // Index 0 is the "更新" button; without an address it opens nothing.
            if (buttonIndex == 0 && !address.empty())
                UIApplication::sharedApplication()->openURL(address);
        });
        alert->show();
        break;
    }
    case Verdict::UpToDate:
        UIAlertView::create("温馨提示", "已经是最新版本了", {}, "我知道了")->show();
        break;
    case Verdict::Failed:
        break;
    }
}

void RQVersion::checkVersion() {
    // Earlier overlays go first, so the loading overlay is the oldest one when dismissCurrent
    // removes it after a failure.
    RequestOverlays::dismissAll();
    RequestOverlays::showLoading("正在检测");
    auto check = std::make_shared<RQVersion>();
    check->startPostWithBlock([](const std::shared_ptr<RQBase>& request, const std::optional<Error>&,
                                 const std::shared_ptr<void>&) {
        auto version = std::static_pointer_cast<RQVersion>(request);
        Verdict outcome = verdict(*version);
        if (outcome == Verdict::Failed) {
            // Only the loading overlay goes; the failure message just shown stays up.
            RequestOverlays::dismissCurrent();
        } else {
            RequestOverlays::dismissAll();
        }
        // This is a copy, so a prompt that calls setPrompt while it runs does not destroy itself.
        if (auto prompt = promptSlot())
            prompt(outcome, version);
        else
            showAlerts(outcome, version);
    });
}
