#include "Util/UIView+Orvel.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"

#include <vector>

namespace Orvel {

void setCorner(UIView& view, CGFloat radius) {
    view.layer().setCornerRadius(radius);
}

void removeSubviews(UIView& view) {
    // A copy: each removal changes the list being walked.
    auto subviews = view.subviews();
    for (auto& subview : subviews)
        subview->removeFromSuperview();
}

void cancelKeyBoard(UIView& view) {
    auto subviews = view.subviews();
    for (auto& subview : subviews) {
        if (dynamic_cast<UITextField*>(subview.get()) || dynamic_cast<UITextView*>(subview.get()))
            subview->resignFirstResponder();
        else
            cancelKeyBoard(*subview);
    }
}

void setTarget(const std::shared_ptr<UIView>& view, std::weak_ptr<void> target, TapAction action) {
    std::vector<std::shared_ptr<UIGestureRecognizer>> taps;
    for (auto& recognizer : view->gestureRecognizers()) {
        if (std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer))
            taps.push_back(recognizer);
    }
    for (auto& recognizer : taps)
        view->removeGestureRecognizer(recognizer);

    auto tap = UITapGestureRecognizer::create();
    // The recogniser belongs to the view, so it holds the view weakly; the target is
    // weak as well, and a tap after it has gone is dropped.
    std::weak_ptr<UIView> weakView = view;
    tap->addTarget(target, [weakView, action = std::move(action)](UIGestureRecognizer&) {
        if (auto strongView = weakView.lock())
            action(strongView);
    });
    view->addGestureRecognizer(tap);
    view->setUserInteractionEnabled(true);
}

} // namespace Orvel
