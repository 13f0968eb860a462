/*
 * Keeps the one application object and carries events between the platform, the windows and the
 * delegate. UIApplicationMain launches the delegate, then runs the main run loop. What arrives
 * from outside is posted to that loop with a weak reference, so it reaches the delegate on a later
 * turn and is dropped if reset() has replaced the application by then. Life-cycle and key-window
 * changes instead call out at once, in a fixed order. Ordinary windows are held weakly, while
 * alerts and the window that hosts them are held strongly.
 */
#include "Platform/UI/UIApplication.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>
#include <random>

namespace {

// Answers a reference so that reset() can put a new object in the same slot. The second static
// hands reset() to SharedState on first use, once the application exists.
std::shared_ptr<UIApplication>& instance() {
    static std::shared_ptr<UIApplication> application = std::make_shared<UIApplication>();
    static const SharedState::Reset reset(UIApplication::reset);
    return application;
}

// Only the URL's characters are lowered, so `scheme` must be given in lower case: "TEL:555"
// matches "tel:". The length check keeps the loop inside a shorter URL.
bool hasScheme(const std::string& url, const char* scheme) {
    size_t length = std::char_traits<char>::length(scheme);
    if (url.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    return true;
}

} // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    return instance();
}

// The keyboard and the first responder live outside the application object, so they are cleared
// separately; everything else goes with the old object. Code that still holds the old pointer
// keeps the old object.
void UIApplication::reset() {
    UIKeyboard::shared().reset();
    UIResponder::clearFirstResponder();
    instance() = std::make_shared<UIApplication>();
}

// The state is not yet active while the delegate handles the launch. It becomes active even when
// the delegate answers false; that answer is only passed to the caller. Without a delegate the
// answer is true.
bool UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const Value& launchOptions) {
    m_delegate = std::move(delegate);
    bool result = true;
    if (m_delegate)
        result = m_delegate->didFinishLaunchingWithOptions(*this, launchOptions);
    m_state = UIApplicationStateActive;
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
    return result;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::vector<std::shared_ptr<UIWindow>> shown;
    for (const auto& weak : m_windows)
        if (auto window = weak.lock(); window && !window->isHidden())
            shown.push_back(window);
    // A stable sort keeps windows of equal level in the order they were shown: A at level 0, B at
    // 1 and C at 0 come out as A, C, B.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return shown;
}

void UIApplication::layoutWindows() {
    for (auto& window : windows())
        window->layoutIfNeeded();
}

// The window's old entry and those of dead windows go first, so a window is listed once at most,
// and showing it again moves it to the front of its level. Hiding the key window leaves no key
// window; no other one is chosen.
void UIApplication::windowDidChangeVisibility(const std::shared_ptr<UIWindow>& window) {
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [&](const auto& weak) {
                                       auto existing = weak.lock();
                                       return !existing || existing == window;
                                   }),
                    m_windows.end());
    if (!window->isHidden())
        m_windows.push_back(window);
    else if (m_keyWindow.lock() == window)
        m_keyWindow.reset();
}

void UIApplication::makeKey(const std::shared_ptr<UIWindow>& window) {
    auto old = m_keyWindow.lock();
    if (old == window)
        return;
    // The old window resigns while keyWindow() still answers it; the new one is told after
    // keyWindow() has changed. A null window just clears the key.
    if (old)
        old->resignKeyWindow();
    m_keyWindow = window;
    if (window)
        window->becomeKeyWindow();
}

bool UIApplication::openURL(const std::string& url) {
    if (url.empty())
        return false;
    m_openedURLs.push_back(url);
    for (const char* scheme : {"telprompt:", "tel:"}) {
        if (hasScheme(url, scheme)) {
            std::string number = url.substr(std::char_traits<char>::length(scheme));
            while (number.rfind("/", 0) == 0)
                number.erase(0, 1);
            m_dialledNumbers.push_back(number);
            break;
        }
    }
    if (m_urlHandler) {
        // NOTE: A copy, so the handler may replace itself while it runs.
        auto handler = m_urlHandler;
        handler(url);
    }
    return true;
}

bool UIApplication::canOpenURL(const std::string& url) const {
    return url.find(':') != std::string::npos;
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool) {
    m_statusBarStyle = style;
}

void UIApplication::setStatusBarHidden(bool hidden, bool) {
    m_statusBarHidden = hidden;
}

CGRect UIApplication::statusBarFrame() const {
    if (m_statusBarHidden)
        return CGRectZero;
    return CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, 20);
}

bool UIApplication::isNetworkActivityIndicatorVisible() const {
    return m_networkActivityIndicatorVisible || NetworkActivity::isActive();
}

std::vector<std::shared_ptr<UIView>> UIApplication::shownAlerts() const {
    return m_alerts;
}

void UIApplication::presentAlert(const std::shared_ptr<UIView>& alert) {
    if (!alert || std::find(m_alerts.begin(), m_alerts.end(), alert) != m_alerts.end())
        return;
    // The alert window is made for the first alert and then reused, dimming what lies beneath with
    // black at 40%. Its frame is set again each time, so it follows the screen's current bounds.
    if (!m_alertWindow) {
        m_alertWindow = UIWindow::create(UIScreen::mainScreen()->bounds());
        m_alertWindow->setWindowLevel(UIWindowLevelAlert);
        m_alertWindow->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    }
    m_alerts.push_back(alert);
    m_alertWindow->setFrame(UIScreen::mainScreen()->bounds());
    m_alertWindow->addSubview(alert);
    m_alertWindow->setHidden(false);
}

// An alert that is not listed, such as one already dismissed, is ignored. The window is hidden
// only when the last alert goes, and is kept for the next one.
void UIApplication::dismissAlert(const std::shared_ptr<UIView>& alert) {
    auto it = std::find(m_alerts.begin(), m_alerts.end(), alert);
    if (it == m_alerts.end())
        return;
    // NOTE: We keep the alert until this returns; the list may hold its last reference.
    auto keep = alert;
    m_alerts.erase(it);
    alert->removeFromSuperview();
    if (m_alerts.empty() && m_alertWindow)
        m_alertWindow->setHidden(true);
}

void UIApplication::registerForRemoteNotifications() {
    m_registeredForRemoteNotifications = true;
    // A weak reference, so that a waiting task does not keep a replaced application alive.
    std::weak_ptr<UIApplication> weak = std::static_pointer_cast<UIApplication>(shared_from_this());
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self || !self->m_delegate)
            return;
        // NOTE: The delegate is kept for the length of the callback; it may replace itself.
        auto delegate = self->m_delegate;
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(*self, self->deviceToken());
    });
}

const Value::Bytes& UIApplication::deviceToken() {
    if (m_deviceToken.empty()) {
        std::random_device random;
        for (int i = 0; i < 32; ++i)
            m_deviceToken.push_back(static_cast<uint8_t>(random() & 0xff));
    }
    return m_deviceToken;
}

void UIApplication::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                   const Value& annotation, std::function<void(bool)> answered) {
    std::weak_ptr<UIApplication> weak = std::static_pointer_cast<UIApplication>(shared_from_this());
    RunLoop::main().post([weak, url, sourceApplication, annotation, answered = std::move(answered)] {
        auto self = weak.lock();
        if (!self)
            return;
        // The local copy keeps the delegate alive through its callback. With no delegate
        // `answered` hears false; if the application itself is gone it is not called.
        auto delegate = self->m_delegate;
        bool answer = delegate ? delegate->openURL(*self, url, sourceApplication, annotation) : false;
        if (answered)
            answered(answer);
    });
}

void UIApplication::deliverRemoteNotification(
    const Value& userInfo, UIApplicationDelegate::FetchCompletionHandler completionHandler) {
    std::weak_ptr<UIApplication> weak = std::static_pointer_cast<UIApplication>(shared_from_this());
    RunLoop::main().post([weak, userInfo, completionHandler = std::move(completionHandler)] {
        auto self = weak.lock();
        if (!self)
            return;
        auto delegate = self->m_delegate;
        if (!delegate) {
            if (completionHandler)
                completionHandler(UIBackgroundFetchResultNoData);
            return;
        }
        // The completion handler picks the overload. Once passed on, calling it is up to the
        // delegate; with no delegate it was already told above that there is no data.
        if (completionHandler)
            delegate->didReceiveRemoteNotification(*self, userInfo, completionHandler);
        else
            delegate->didReceiveRemoteNotification(*self, userInfo);
    });
}

void UIApplication::enterBackground() {
    if (m_state == UIApplicationStateBackground)
        return;
    // One delegate hears both callbacks, even if it replaces itself in the first. An active app
    // passes through inactive; an app that is already inactive skips the resign callback.
    auto delegate = m_delegate;
    if (m_state == UIApplicationStateActive) {
        m_state = UIApplicationStateInactive;
        if (delegate)
            delegate->applicationWillResignActive(*this);
    }
    m_state = UIApplicationStateBackground;
    if (delegate)
        delegate->applicationDidEnterBackground(*this);
}

void UIApplication::enterForeground() {
    if (m_state != UIApplicationStateBackground)
        return;
    auto delegate = m_delegate;
    // Each state is set before its callback, so a delegate that reads applicationState() sees
    // inactive in the first and active in the second.
    m_state = UIApplicationStateInactive;
    if (delegate)
        delegate->applicationWillEnterForeground(*this);
    m_state = UIApplicationStateActive;
    if (delegate)
        delegate->applicationDidBecomeActive(*this);
}

// A refused launch ends with status 1 and no terminate callback, unlike a false answer from
// `launched`. The delegate is read again before each terminate call, since it may have been
// replaced meanwhile.
int UIApplicationMain(int, char**, std::shared_ptr<UIApplicationDelegate> delegate,
                      const std::function<bool()>& launched) {
    auto application = UIApplication::sharedApplication();
    if (!application->launch(std::move(delegate)))
        return 1;
    if (launched && !launched()) {
        if (auto appDelegate = application->delegate())
            appDelegate->applicationWillTerminate(*application);
        return 1;
    }
    RunLoop::main().run();
    if (auto appDelegate = application->delegate())
        appDelegate->applicationWillTerminate(*application);
    return 0;
}
