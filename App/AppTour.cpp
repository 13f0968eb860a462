#include "App/AppTour.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Net/NetworkActivity.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIViewLookup.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"

#include <cstdio>
#include <iostream>

namespace {

// The longest the app may keep working (network, timers) before a picture is taken
// anyway.
constexpr double SettleTimeout = 10;

CGPoint centreOnScreen(const UIView& view) {
    CGRect b = view.bounds();
    CGPoint inWindow = view.convertPointToView(CGPointMake(b.midX(), b.midY()), nullptr);
    auto window = view.window();
    CGPoint origin = window ? window->frame().origin : CGPointZero;
    return CGPointMake(inWindow.x + origin.x, inWindow.y + origin.y);
}

} // namespace

AppTour::AppTour(std::filesystem::path directory) : m_directory(std::move(directory)) {}

int AppTour::run(const std::vector<Step>& steps, const std::function<bool()>& stopRequested) {
    std::error_code error;
    std::filesystem::create_directories(m_directory, error);
    if (error) {
        std::cerr << "tour: cannot make " << m_directory << ": " << error.message() << "\n";
        return static_cast<int>(steps.size());
    }
    int failed = 0;
    int number = 0;
    for (const auto& step : steps) {
        if (stopRequested && stopRequested()) {
            std::cout << "tour: stopped" << std::endl;
            return failed + static_cast<int>(steps.size()) - number;
        }
        ++number;
        m_failure.clear();
        bool passed = step.action(*this);
        settle();
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", number);
        auto path = m_directory / (prefix + step.name + ".png");
        if (!writePicture(path) && passed)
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

void AppTour::settle() {
    // What is ready runs; then the loop waits for the network and the timers that fall
    // due soon (an animation's end, a loading overlay), until a short turn brings nothing.
    auto& loop = RunLoop::main();
    double deadline = loop.now() + SettleTimeout;
    while (loop.now() < deadline) {
        uint64_t before = loop.workCount();
        loop.runOnce(NetworkActivity::isActive() ? 0.05 : 0.0);
        if (loop.workCount() == before && !NetworkActivity::isActive())
            break;
    }
}

bool AppTour::writePicture(const std::filesystem::path& path) {
    return UIViewRenderer::writePNG(UIViewRenderer::renderScreen(UIScreen::mainScreen()->scale()), path);
}

bool AppTour::fail(const std::string& why) {
    if (m_failure.empty())
        m_failure = why;
    return false;
}

bool AppTour::waitFor(const std::function<bool()>& condition, const std::string& what, double timeout) {
    if (RunLoop::main().runUntil(condition, timeout))
        return true;
    return fail("waited " + std::to_string(static_cast<int>(timeout)) + " s for " + what);
}

std::shared_ptr<UIViewController> AppTour::topScreen() const {
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto screen = window ? window->rootViewController() : nullptr;
    while (screen) {
        if (auto presented = screen->presentedViewController()) {
            screen = presented;
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen);
                   navigation && navigation->topViewController()) {
            screen = navigation->topViewController();
        } else {
            break;
        }
    }
    return screen;
}

bool AppTour::waitForScreen(const std::string& className, double timeout) {
    return waitFor(
        [&] {
            auto screen = topScreen();
            return screen && screen->className() == className && screen->isVisible();
        },
        "the screen " + className, timeout);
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

bool AppTour::tap(const std::shared_ptr<UIView>& view) {
    if (!view || !view->window())
        return fail("nothing to tap");
    return m_input.tapAt(centreOnScreen(*view)) || fail("no window under " + view->className());
}

bool AppTour::tapText(const std::string& text) {
    auto view = UIViewLookup::viewWithText(text);
    return view ? tap(view) : fail("nothing shows \"" + text + "\"");
}

bool AppTour::tapOutlet(const std::string& name) {
    auto view = UIViewLookup::viewWithOutlet(name);
    return view ? tap(view) : fail("no view " + name);
}

bool AppTour::type(const std::string& outlet, const std::string& text) {
    auto view = UIViewLookup::viewWithOutlet(outlet);
    if (!view)
        return fail("no text input " + outlet);
    if (!view->isFirstResponder() && !tap(view))
        return false;
    if (!view->isFirstResponder())
        return fail(outlet + " did not start editing");
    return m_input.text(text) || fail(outlet + " did not take the text");
}

bool AppTour::pressAlertButton(const std::string& title) {
    auto alerts = UIApplication::sharedApplication()->shownAlerts();
    if (alerts.empty())
        return fail("no alert to press \"" + title + "\" on");
    auto buttons = UIViewLookup::findViews(alerts.back(), [&](const UIView& view) {
        return dynamic_cast<const UIButton*>(&view) && UIViewLookup::textOf(view) == title;
    });
    return buttons.empty() ? fail("the alert has no button \"" + title + "\"") : tap(buttons.front());
}

bool AppTour::back() {
    return m_input.key(DesktopInput::Key::Escape) || fail("no back button");
}

bool AppTour::backTo(const std::string& className) {
    return back() && waitForScreen(className);
}
