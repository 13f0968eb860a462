/*
 * Drives the app through its screens: run() performs the steps in order, and a step calls the
 * waiting, tapping and typing methods, which find views through UIViewLookup and send input
 * through m_input. A method that cannot do its work goes through fail(), which keeps the reason in
 * m_failure until run() prints it. Waits turn RunLoop::main() rather than sleep, so the app goes
 * on working meanwhile. After a step run() lets the app settle and writes a picture; its result is
 * the number of steps that did not pass.
 */
#include "App/AppTour.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLResponse.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionViewCell.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIViewLookup.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The longest the app may keep working (network, timers) before a picture is taken
// anyway.
constexpr double SettleTimeout = 10;
// Longer than the longest animation of a screen change.
constexpr double QuietTime = 0.6;

} // namespace

AppTour::AppTour(std::filesystem::path directory) : m_directory(std::move(directory)) {}

int AppTour::run(const std::vector<Step>& steps, const std::function<bool()>& stopRequested) {
    std::error_code error;
    std::filesystem::create_directories(m_directory, error);
    if (error) {
        std::cerr << "tour: cannot make " << m_directory << ": " << error.message() << "\n";
        // Without the folder no step could leave its picture, so all of them count as failed.
        return static_cast<int>(steps.size());
    }
    int failed = 0;
    int number = 0;
    for (const auto& step : steps) {
        if (stopRequested && stopRequested()) {
            std::cout << "tour: stopped" << std::endl;
            // Steps not begun count as failed: of 5 steps with 2 done, 1 of them failed, the
            // result is 1 + 5 - 2 = 4.
            return failed + static_cast<int>(steps.size()) - number;
        }
        ++number;
        // fail() keeps the first reason it gets, so one left from an earlier step would be printed
        // for this one.
        m_failure.clear();
        // A failed step does not end the run: its picture is still taken, and the next step starts
        // from whatever screen is left.
        bool passed = step.action(*this);
        char prefix[16];
        // Two digits keep the pictures in order by name up to 99: step 3 named "login" gives
        // 03-login.png.
        std::snprintf(prefix, sizeof prefix, "%02d-", number);
        auto path = m_directory / (prefix + step.name + ".png");
        // The picture of what shows once the ready work and the network are done, and
        // again if the screen still changed while animations ended.
        settle(0);
        bool written = writePicture(path);
        // Read after the first picture, so any display change during the longer settle gives
        // another number and the same file is written again.
        uint64_t drawn = UIDisplayChanges::generation();
        settle(QuietTime);
        if (UIDisplayChanges::generation() != drawn)
            written = writePicture(path);
        // A picture that cannot be written fails a step that passed; a step that failed keeps its
        // own reason.
        if (!written && passed)
            passed = fail("cannot write " + path.string());
        if (passed) {
            std::cout << "tour: " << prefix << step.name << " ok" << std::endl;
        } else {
            ++failed;
            std::cout << "tour: " << prefix << step.name << " FAILED: "
                      << (m_failure.empty() ? std::string("the step did not succeed") : m_failure)
                      << std::endl;
        }
    }
    std::cout << "tour: " << steps.size() - static_cast<size_t>(failed) << " of " << steps.size()
              << " steps passed; pictures in " << m_directory.string() << std::endl;
    return failed;
}

// Ends after `quietTime` seconds without work or network, or at SettleTimeout. With 0 it ends at
// the first pass that runs nothing while the network is idle.
void AppTour::settle(double quietTime) {
    // What is ready runs, and the loop waits for the network; then it waits for the
    // timers that fall due soon (an animation's completion, a loading overlay going)
    // until it has been quiet for `quietTime`.
    auto& loop = RunLoop::main();
    double deadline = loop.now() + SettleTimeout;
    double quietSince = loop.now();
    while (loop.now() < deadline) {
        uint64_t before = loop.workCount();
        bool waiting = NetworkActivity::isActive() || quietTime > 0;
        // The 0.05 s wait keeps the loop from spinning while something may still come; 0 only runs
        // what is ready.
        loop.runOnce(waiting ? 0.05 : 0.0);
        // Work starts the quiet time over: with 0.6, a timer that fires after 0.4 s of quiet moves
        // the end to about 1.0 s.
        if (loop.workCount() != before || NetworkActivity::isActive())
            quietSince = loop.now();
        else if (loop.now() - quietSince >= quietTime)
            break;
    }
}

bool AppTour::writePicture(const std::filesystem::path& path) {
    return UIViewRenderer::writePNG(UIViewRenderer::renderScreen(UIScreen::mainScreen()->scale()), path);
}

// Returns false so that callers can write "return fail(...)" or "input || fail(...)". The first
// reason stands, because later ones tend to follow from it.
bool AppTour::fail(const std::string& why) {
    if (m_failure.empty())
        m_failure = why;
    return false;
}

bool AppTour::waitFor(const std::function<bool()>& condition, const std::string& what, double timeout) {
    if (RunLoop::main().runUntil(condition, timeout))
        return true;
    // The cast drops the fraction: a timeout of 2.5 reads as "2 s".
    return fail("waited " + std::to_string(static_cast<int>(timeout)) + " s for " + what);
}

std::shared_ptr<UIViewController> AppTour::topScreen() const {
    return UIViewLookup::topScreen();
}

bool AppTour::waitForScreen(const std::string& className, double timeout) {
    return waitFor([&] { return UIViewLookup::screenShows(className); }, "the screen " + className, timeout);
}

bool AppTour::waitForText(const std::string& text, double timeout) {
    return waitFor([&] { return UIViewLookup::viewWithText(text) != nullptr; }, "\"" + text + "\" to show",
                   timeout);
}

bool AppTour::waitForOutlet(const std::string& name, double timeout) {
    return waitFor([&] { return UIViewLookup::viewWithOutlet(name) != nullptr; }, "the view " + name,
                   timeout);
}

bool AppTour::waitForOverlaysToGo(double timeout) {
    return waitFor([] { return UIViewLookup::overlays().empty(); }, "the overlays to go", timeout);
}

namespace {

// Part of a view's text is enough here, while alertButton() wants the whole title.
bool alertShows(const std::shared_ptr<UIView>& alert, const std::string& text) {
    return !UIViewLookup::findViews(alert, [&](const UIView& view) {
                return UIViewLookup::textOf(view).find(text) != std::string::npos;
            }).empty();
}

std::shared_ptr<UIView> alertButton(const std::shared_ptr<UIView>& alert, const std::string& title) {
    auto buttons = UIViewLookup::findViews(alert, [&](const UIView& view) {
        return dynamic_cast<const UIButton*>(&view) && UIViewLookup::textOf(view) == title;
    });
    return buttons.empty() ? nullptr : buttons.front();
}

} // namespace

bool AppTour::waitForAlert(const std::string& text, double timeout) {
    return waitForAlertAnswering(text, "", timeout);
}

bool AppTour::waitForPushMessage(const std::string& text, double timeout) {
    // An earlier alert with this button is answered with it, so that it does not hold up the wait
    // for the message.
    return waitForAlertAnswering(text, "取消", timeout);
}

bool AppTour::waitForAlertAnswering(const std::string& text, const std::string& answerEarlier, double timeout) {
    auto shown = [&] {
        for (const auto& alert : UIApplication::sharedApplication()->shownAlerts())
            if (alertShows(alert, text))
                return true;
        return false;
    };
    // The button that answers an alert shown before the one waited for.
    auto earlier = [&]() -> std::shared_ptr<UIView> {
        if (answerEarlier.empty())
            return nullptr;
        // The alerts are walked from the back of the list, where the front-most one is.
        auto alerts = UIApplication::sharedApplication()->shownAlerts();
        for (auto alert = alerts.rbegin(); alert != alerts.rend(); ++alert)
            if (auto button = alertButton(*alert, answerEarlier))
                return button;
        return nullptr;
    };
    auto& loop = RunLoop::main();
    // One deadline covers the whole wait, so answering earlier alerts does not prolong it.
    const double deadline = loop.now() + timeout;
    // The clock is tested first, so a press that used up the time does not start a wait of zero or
    // negative length.
    while (loop.now() < deadline && loop.runUntil([&] { return shown() || earlier(); }, deadline - loop.now())) {
        // Asked before earlier() is pressed: the alert waited for may have the same button, and
        // the press would answer it.
        if (shown())
            return true;
        if (!tap(earlier()))
            return false;
    }
    // What shows instead says most about what went wrong.
    std::string instead;
    for (const auto& alert : UIApplication::sharedApplication()->shownAlerts())
        for (const auto& view : UIViewLookup::findViews(
                 alert, [](const UIView& view) { return !UIViewLookup::textOf(view).empty(); }))
            instead += " \"" + UIViewLookup::textOf(*view) + "\"";
    return fail("waited " + std::to_string(static_cast<int>(timeout)) + " s for an alert saying \"" + text +
                "\"" + (instead.empty() ? std::string() : "; the alerts show" + instead));
}

bool AppTour::tap(const std::shared_ptr<UIView>& view) {
    if (!view || !view->window())
        return fail("nothing to tap");
    // Only the centre point is passed on, so a view covered at that point need not be the one that
    // gets the tap.
    return m_input.tapAt(UIViewLookup::centreOnScreen(*view)) || fail("no window under " + view->className());
}

bool AppTour::tapMiddle() {
    CGRect screen = UIScreen::mainScreen()->bounds();
    return m_input.tapAt(CGPointMake(screen.midX(), screen.midY())) || fail("no window in the middle");
}

bool AppTour::tapText(const std::string& text) {
    auto view = UIViewLookup::viewWithText(text);
    return view ? tap(view) : fail("nothing shows \"" + text + "\"");
}

bool AppTour::tapOutlet(const std::string& name) {
    auto view = UIViewLookup::viewWithOutlet(name);
    return view ? tap(view) : fail("no view " + name);
}

bool AppTour::scrollToText(const std::string& text) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGPoint middle = CGPointMake(screen.midX(), screen.midY());
    auto onScreen = [&] {
        auto view = UIViewLookup::viewWithText(text);
        if (!view)
            return false;
        CGPoint centre = UIViewLookup::centreOnScreen(*view);
        // The centre must lie more than 20 points above the bottom edge: on a screen 480 high, 459
        // counts and 460 does not.
        return centre.y > 0 && centre.y < screen.size.height - 20;
    };
    // The limit of 100 notches ends the search when the text never comes; a wheel turn that is not
    // taken ends it sooner.
    for (int notch = 0; notch < 100 && !onScreen(); ++notch) {
        if (!m_input.wheel(middle, 0, -1))
            break;
        // Runs the ready work after a notch, before the view is looked up again.
        RunLoop::main().runOnce(0);
    }
    return onScreen() || fail("scrolling found no \"" + text + "\"");
}

bool AppTour::tapFirstItem() {
    auto items = [] {
        return UIViewLookup::findViews(
            [](const UIView& view) { return dynamic_cast<const UICollectionViewCell*>(&view) != nullptr; });
    };
    if (!waitFor([&] { return !items().empty(); }, "a grid item"))
        return false;
    return tap(items().front());
}

bool AppTour::type(const std::string& outlet, const std::string& text) {
    auto view = UIViewLookup::viewWithOutlet(outlet);
    if (!view)
        return fail("no text input " + outlet);
    if (!view->isFirstResponder() && !tap(view))
        return false;
    // A tap can succeed without starting the editing, and the text would then go to another view
    // or nowhere.
    if (!view->isFirstResponder())
        return fail(outlet + " did not start editing");
    return m_input.text(text) || fail(outlet + " did not take the text");
}

bool AppTour::pressAlertButton(const std::string& title, const std::string& showing) {
    auto alerts = UIApplication::sharedApplication()->shownAlerts();
    for (auto alert = alerts.rbegin(); alert != alerts.rend(); ++alert) {
        // An empty `showing` takes the front-most alert. Otherwise alerts without that text are
        // passed over, and the first match decides even when it lacks the button.
        if (!showing.empty() && !alertShows(*alert, showing))
            continue;
        auto button = alertButton(*alert, title);
        return button ? tap(button) : fail("the alert has no button \"" + title + "\"");
    }
    return fail("no alert to press \"" + title + "\" on");
}

bool AppTour::closeAlerts(const std::string& title) {
    // One at a time, front-most first: a press changes which alerts are shown.
    for (int pressed = 0; pressed < 20; ++pressed) {
        std::shared_ptr<UIView> button;
        auto alerts = UIApplication::sharedApplication()->shownAlerts();
        for (auto alert = alerts.rbegin(); alert != alerts.rend() && !button; ++alert)
            button = alertButton(*alert, title);
        // No alert with such a button is success, also when none was shown at all; alerts with
        // other buttons stay.
        if (!button)
            return true;
        if (!tap(button))
            return false;
        // Lets the pressed alert go and a following one appear before the list is read again.
        settle(QuietTime);
    }
    return fail("the alerts kept coming");
}

bool AppTour::back() {
    // Escape ends the editing under way first; the next one goes back.
    if (UIResponder::currentFirstResponder())
        m_input.key(DesktopInput::Key::Escape);
    // Only this press decides the result; the one that ends editing is not checked.
    return m_input.key(DesktopInput::Key::Escape) || fail("no back button");
}

bool AppTour::backTo(const std::string& className) {
    return back() && waitForScreen(className);
}

bool AppTour::advanceServerClock(int seconds) {
    const char* secret = std::getenv("KORVANE_TOUR_CONTROL_SECRET");
    // Unset and empty are treated alike, and no request is sent.
    if (!secret || !*secret)
        return fail("KORVANE_TOUR_CONTROL_SECRET is not set: the tour cannot move the server's clock");
    URLRequest request(Settings::shared().serverBaseURL() + "/control/clock/advance", 10);
    request.httpMethod = "POST";
    request.setValue("application/json", "Content-Type");
    request.setValue(secret, "X-Korvane-Control-Secret");
    // For 3600 the body is {"seconds": 3600}.
    std::string body = "{\"seconds\": " + std::to_string(seconds) + "}";
    request.httpBody.assign(body.begin(), body.end());
    // On the main thread: a short call to a server on this machine, between two steps.
    URLResponse response;
    Error error;
    // False means that the exchange itself failed; a refusal by the server arrives as a status
    // other than 200 and is told apart below.
    if (!URLConnection::sendSynchronousRequest(request, 10, &response, &error))
        return fail("the server's clock did not move: " + error.localizedDescription());
    if (response.statusCode != 200)
        return fail("the server refused to move its clock (HTTP " + std::to_string(response.statusCode) +
                    ")");
    return true;
}
