/*
 * Passes messages, loading overlays and dismissals to one shared presenter, which starts out as
 * the HUD of the key window. Callers use the static methods; setPresenter swaps the presenter for
 * all of them and reset restores the default.
 */
#include "Api/RequestOverlays.h"

#include "Platform/Core/SharedState.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"

#include <optional>

namespace {

RequestOverlays::Presenter& presenter() {
    static RequestOverlays::Presenter instance = RequestOverlays::keyWindowPresenter();
    // Created on first use, after instance, because its action assigns to that same presenter.
    static const SharedState::Reset reset(RequestOverlays::reset);
    return instance;
}

// Looked up for each overlay and not stored, so the overlay goes to the window that is key at that
// moment; null without an application.
std::shared_ptr<UIView> keyWindow() {
    auto application = UIApplication::sharedApplication();
    return application ? application->keyWindow() : nullptr;
}

// Every message the calls show is dismissed by a touch or after this long.
constexpr double MessageDelay = 1.5;

} // namespace

RequestOverlays::Presenter RequestOverlays::keyWindowPresenter() {
    Presenter overlays;
    overlays.showMessage = [](const std::string& text) {
        HUDView::showMessageToView(keyWindow(), text, std::nullopt, true, MessageDelay);
    };
    overlays.dismissAll = [] { HUDView::dismissAllHud(); };
    overlays.dismissCurrent = [] { HUDView::dismissCurrent(); };
    overlays.showLoading = [](const std::string& text) {
        HUDView::showLoadingToView(keyWindow(), text, std::nullopt, true);
    };
    return overlays;
}

void RequestOverlays::setPresenter(Presenter newPresenter) {
    // Replaces all four functions together: one left empty in newPresenter makes its call do
    // nothing and does not fall back to the default.
    presenter() = std::move(newPresenter);
}

void RequestOverlays::reset() {
    presenter() = keyWindowPresenter();
}

void RequestOverlays::showMessage(const std::string& text) {
    if (text.empty())
        return;
    // A copy, so a presenter that replaces itself while showing stays valid.
    if (auto show = presenter().showMessage)
        show(text);
}

void RequestOverlays::dismissAll() {
    if (auto dismiss = presenter().dismissAll)
        dismiss();
}

void RequestOverlays::dismissCurrent() {
    if (auto dismiss = presenter().dismissCurrent)
        dismiss();
}

void RequestOverlays::showLoading(const std::string& text) {
    if (auto show = presenter().showLoading)
        show(text);
}
