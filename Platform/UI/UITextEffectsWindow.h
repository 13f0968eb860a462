#pragma once

#include "Platform/UI/UIWindow.h"

// The keyboard's window: it covers the screen above the app's windows but takes only
// the touches that land on its views (the keyboard and what is added to it).
class UITextEffectsWindow : public UIWindow {
  public:
    std::shared_ptr<UIView> hitTest(CGPoint point) override;
};
