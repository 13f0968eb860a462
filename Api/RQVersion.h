#pragma once

#include "Api/RQBase.h"

#include <functional>
#include <string>

// RQVersion asks the server for the newest version of the app ("version/checkNew").
// checkVersion() runs the whole check with its overlays and hands the outcome to the
// prompt that the alert code plugs in.
class RQVersion : public RQBase {
  public:
    Value appVersion;
    Value URL;
    Value mark;
    bool needUpdate = false;

    enum class Verdict {
        NewVersion, // "发现新版本" / "是否更新？", buttons "更新" (opens URL) and "下次再说"
        UpToDate,   // "温馨提示" / "已经是最新版本了" / "我知道了"
        Failed,     // the check itself failed; its message has been shown already
    };
    using Prompt = std::function<void(Verdict, const std::shared_ptr<RQVersion>&)>;

    void prepare() override;
    void parse(const Value& data) override;

    // What a finished check means against the app's own version; versions compare by
    // their numeric parts, so 1.10 is newer than 1.9.
    static Verdict verdict(const RQVersion& request);

    static void checkVersion();
    // Replaces the alerts that tell the outcome (tests); an empty prompt restores them.
    static void setPrompt(Prompt prompt);
    // The alerts: a new version offers to open its address, an up-to-date app says so,
    // and a failed check adds nothing to the failure message already shown.
    static void showAlerts(Verdict verdict, const std::shared_ptr<RQVersion>& check);
};
