#include "Api/RequestOverlays.h"

namespace {
RequestOverlays::Presenter& presenter() {
    static RequestOverlays::Presenter instance;
    return instance;
}
} // namespace

void RequestOverlays::setPresenter(Presenter newPresenter) {
    presenter() = std::move(newPresenter);
}

void RequestOverlays::reset() {
    presenter() = Presenter{};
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
