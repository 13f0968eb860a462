#pragma once

#include "Platform/Core/Value.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

class UIImage;

// Screen conveniences: bar buttons made from custom views, a "完成" button laid on the
// keyboard, flip transitions and small shortcuts. Actions go to the screen, held weakly
// by the buttons. Main thread only.
namespace Orvel {

// The button becomes the custom view of the navigation item's left (right) item; from
// system version 7 its content is pulled 10 points towards the screen's edge.
void setLeftBarButton(UIViewController& screen, const std::shared_ptr<UIButton>& button);
void setRightBarButton(UIViewController& screen, const std::shared_ptr<UIButton>& button);
// The buttons side by side (32 × 32, 37 apart) in one container of width 37 × n - 5 at
// the right of the navigation bar.
std::shared_ptr<UIView> setRightBarButtons(UIViewController& screen,
                                           const std::vector<std::shared_ptr<UIButton>>& buttons);

// A 32 × 32 button; touch-up-inside sends the action to the screen.
template <class T>
std::shared_ptr<UIButton> imageButton(const std::shared_ptr<T>& screen, std::shared_ptr<UIImage> image,
                                      void (T::*action)(const std::shared_ptr<UIControl>&)) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 32, 32));
    button->setImage(std::move(image), UIControlStateNormal);
    button->addTarget(screen, action, UIControlEventTouchUpInside);
    return button;
}
template <class T>
void setLeftBarButton(const std::shared_ptr<T>& screen, std::shared_ptr<UIImage> image,
                      void (T::*action)(const std::shared_ptr<UIControl>&)) {
    setLeftBarButton(*screen, imageButton(screen, std::move(image), action));
}
template <class T>
void setRightBarButton(const std::shared_ptr<T>& screen, std::shared_ptr<UIImage> image,
                       void (T::*action)(const std::shared_ptr<UIControl>&)) {
    setRightBarButton(*screen, imageButton(screen, std::move(image), action));
}
// A 32 × 32 title button in the bold system font of 15, returned, not installed.
template <class T>
std::shared_ptr<UIButton> barButton(const std::shared_ptr<T>& screen, const std::string& title,
                                    void (T::*action)(const std::shared_ptr<UIControl>&)) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 32, 32));
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(15));
    button->addTarget(screen, action, UIControlEventTouchUpInside);
    return button;
}

// Lays a "完成" button (no action) on the keyboard's window; null when no keyboard
// shows.
std::shared_ptr<UIButton> addKeyboardDoneButton();
void removeKeyboardDoneButton();
UIInterfaceOrientation statusBarOrientation();
std::shared_ptr<UIApplication> sharedApplication();
void postNotificationName(const std::string& name, std::shared_ptr<void> object);
std::shared_ptr<UIView> viewByTag(UIViewController& screen, int tag);
// Pops the screen, or pushes `next`, during a 0.7-second flip of the view.
void flipPopViewControllerWithView(UIViewController& screen, const std::shared_ptr<UIView>& view);
void flipPushViewController(UIViewController& screen, const std::shared_ptr<UIViewController>& next,
                            const std::shared_ptr<UIView>& view);

} // namespace Orvel
