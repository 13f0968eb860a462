/*
 * Drops hits on the window itself, keeping those on subviews.
 */
#include "Platform/UI/UITextEffectsWindow.h"

std::shared_ptr<UIView> UITextEffectsWindow::hitTest(CGPoint point) {
    auto hit = UIWindow::hitTest(point);
    return hit.get() == this ? nullptr : hit;
}
