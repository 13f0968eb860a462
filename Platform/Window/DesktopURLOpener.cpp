/*
 * Handles URLs the application is asked to open, on a computer without a telephone. Call URLs end
 * in an alert showing the number, and web addresses that pass a character check wait in a
 * confirmation alert until the user picks the open button, when the launcher is run. The launcher
 * is passed in from install through to the confirmation, so another can stand in for the default
 * process spawner.
 */
#include "Platform/Window/DesktopURLOpener.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIApplication.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

bool startsWithScheme(const std::string& url, std::string_view scheme) {
    if (url.size() < scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    return true;
}

// Asks before a web page leaves the app; the alert keeps its delegate alive until the
// answer has come.
struct OpenConfirmation : UIAlertViewDelegate {
    std::string url;
    DesktopURLOpener::Launcher launcher;
    std::shared_ptr<OpenConfirmation> keepAlive;

    void clickedButtonAtIndex(UIAlertView& alert, int index) override {
        // The object holds a reference to itself. Moving it into a local breaks that cycle, yet
        // keeps the object alive until this method returns.
        auto self = std::move(keepAlive);
        if (index != alert.firstOtherButtonIndex())
            return;
        Log::info("opening " + url + " in the desktop's browser");
        if (!launcher({"xdg-open", url}))
            Log::warning("cannot start xdg-open to open a web page");
    }
};

} // namespace

bool DesktopURLOpener::isWebURL(const std::string& url) {
    if (!startsWithScheme(url, "http://") && !startsWithScheme(url, "https://"))
        return false;
    // Rejects spaces, control characters, DEL and every byte of a non-ASCII UTF-8 character;
    // unsigned char makes those bytes compare as 0x80 and up.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f)
            return false;
    return true;
}

bool DesktopURLOpener::launchDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the spawn call; the list must end
    // in a null pointer.
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // The opener returns quickly; a thread of its own waits for it so that it leaves no
    // zombie behind and the run loop never blocks.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means the process was started; its exit status is not looked at.
    return true;
}

void DesktopURLOpener::install(Launcher launcher) {
    if (!launcher)
        launcher = &DesktopURLOpener::launchDetached;
    UIApplication::sharedApplication()->setURLHandler(
        [launcher](const std::string& url) { handle(url, launcher); });
}

void DesktopURLOpener::handle(const std::string& url, const Launcher& launcher) {
    if (startsWithScheme(url, "telprompt:") || startsWithScheme(url, "tel:")) {
        // The number is taken from the application's list, not from the URL, so this call must
        // already be recorded there. An empty list gives an empty title.
        auto numbers = UIApplication::sharedApplication()->dialledNumbers();
        std::string number = numbers.empty() ? std::string() : numbers.back();
        Log::info("would dial " + number + " (no telephone on this computer)");
        // The hotline is dialled as digits but shown as the settings write it for people.
        const Settings& settings = Settings::shared();
        std::string shown = number == settings.hotlineDialling() ? settings.hotlineDisplay() : number;
        UIAlertView::create(shown, "这台电脑无法拨打电话，请用手机拨打此号码", {}, "好")->show();
        return;
    }
    if (!isWebURL(url))
        return;
    auto confirmation = std::make_shared<OpenConfirmation>();
    confirmation->url = url;
    confirmation->launcher = launcher;
    // Set before the alert is shown, so the confirmation outlives this function; the answer
    // releases it.
    confirmation->keepAlive = confirmation;
    UIAlertView::create("在浏览器中打开？", url, confirmation, "取消", {"打开"})->show();
}
