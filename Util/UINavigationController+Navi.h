#pragma once

#include <memory>

class UINavigationController;
class UIViewController;

// Navigation with other transitions than the platform's slide: a flip of the whole
// controller's view, or a push from the top (bottom) in a CATransition, during which the
// stack changes without its own animation; and changes that replace the top screen.
namespace Navi {

// A screen's navigation controller, or else its parent screen.
std::shared_ptr<UIViewController> navi(const UIViewController& screen);
// Shows a whole navigation controller as one screen of another: a plain container
// screen holds its view and has it as its child, and is pushed.
void pushNavigationController(UINavigationController& navigation,
                              const std::shared_ptr<UINavigationController>& nested, bool animated);

inline constexpr double FlipDuration = 0.7;
inline constexpr double PushTransitionDuration = 0.4;

void flipPopViewController(UINavigationController& navigation);
void flipPushViewController(UINavigationController& navigation,
                            const std::shared_ptr<UIViewController>& screen);
// Under the layer key "TRAN_PUSH" / "TRAN_POP".
void transitionPushViewController(UINavigationController& navigation,
                                  const std::shared_ptr<UIViewController>& screen);
void transitionPopViewController(UINavigationController& navigation);
// The stack with its top screen replaced by `screen` (on an empty stack: it alone).
void replacePushViewController(UINavigationController& navigation,
                               const std::shared_ptr<UIViewController>& screen, bool animated);
// [A, B, C] with X becomes [A, X, B]: X goes below the new top and the old top leaves.
// A stack of fewer than two screens becomes [X].
void replacePopViewController(UINavigationController& navigation,
                              const std::shared_ptr<UIViewController>& screen, bool animated);

} // namespace Navi
